rem Error chain
rem #jw
:CALC
x X  y Y
z Z  w W
v V
:FX
X:X:F:0
V:1/V:F:0

Y:1/X:F:
Z:Y+1:F:
W:X+1:F:
:DT
123456789
´×°
:END

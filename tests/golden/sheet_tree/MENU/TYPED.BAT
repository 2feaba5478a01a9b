rem Typed values
rem #jw
:CALC
x X  y Y
:FX
X:X:F5.1:7
Y:2:F:7
:DT
7
7
:END

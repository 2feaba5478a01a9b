rem A later computed row
rem #jw
:CALC
x X  b B  c C
:FX
X:X:F:3

B:C*2:F:0
C:X+1:F:0
:DT
0
:END

rem Calc
rem #jw
:CALC
A   yen
x T
abcdefghijkl Z
:FX
A:A:F:12

T:A*2:F:
Z:1/4:F:
Q:1:F:
:DT
0
:END

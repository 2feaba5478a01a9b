rem Names in row order
rem #jw
:CALC
a A
ab AB
r R
:FX
A:A:F:2
AB:100:F:100

R:AB+0:F:
:DT
123456789
100
:END

rem Keys
rem #jw
:CALC
A       B
C
:FX
A:A:F:1
B:B:F:2

C:A+B:F:
:DT
5
6
:END

rem Own name plus one
rem #jw
:CALC
a A    b B
:FX
A:A+1:F:5

B:B+1:F:5
:DT
1
:END

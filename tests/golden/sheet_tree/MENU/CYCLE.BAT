rem A cycle
rem #jw
:CALC
p P  q Q
:FX

P:Q+1:F:0
Q:P+1:F:0
:DT
:END

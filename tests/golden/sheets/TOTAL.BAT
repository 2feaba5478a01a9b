@echo off
REM Costs
#jw
goto go
:END
:go
echo %1
:CALC
price P  count N
total T
:FX
P:P:F:100
N:N:F:2

T:P*N:F:
:DT
123456789
0
:END

rem 円の直径・周長・面積
@echo off
rem #jw
echo 円の寸法（半径、直径、周長、面積）は :DT の行にあります。
goto END
:CALC
 ┌──────────────────────┐
 │        円の寸法（半径を入力）              │
 └──────────────────────┘
   半径  r    R1               mm
   直径  d    Q1               mm
   周長  l    C1               mm
   面積  A    S1               mm2

 数字キーで入力、RETURNで確定、ESCで閉じます。
:FX
R1:R1:F10.2:50

Q1:2*R1:F10.2
C1:2*pi*R1:F10.2
S1:pi*R1^2:F10,2
:DT
         0
:END

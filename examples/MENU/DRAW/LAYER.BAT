rem 画層の名前を書き出す
@echo off
rem #jw
echo 通り芯      > layers.txt
echo 壁・柱     >> layers.txt
echo 建具       >> layers.txt
echo 寸法・文字 >> layers.txt
type layers.txt

rem メモを編集する
@echo off
rem #jw
edit memo.txt

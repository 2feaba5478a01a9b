rem ファイルの一覧を表示する
@echo off
rem #jw
dir /w /p

rem 日付と時刻を確かめる
@echo off
rem #jw
date
time

rem 作業記録を印刷する
@echo off
rem #jw
type worklog.txt > prn

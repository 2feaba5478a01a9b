rem ì‹Æ‹L˜^‚ðˆóü‚·‚é
@echo off
rem #jw
type worklog.txt > prn

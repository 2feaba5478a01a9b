rem ƒƒ‚‚ğ•ÒW‚·‚é
@echo off
rem #jw
edit memo.txt

rem “ú•t‚Æ‚ğŠm‚©‚ß‚é
@echo off
rem #jw
date
time

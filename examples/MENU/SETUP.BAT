rem 初期設定（メニューには出ません）
@echo off
rem 目印の行がないので、このバッチは一覧に載りません。
copy a:\*.cfg c:\

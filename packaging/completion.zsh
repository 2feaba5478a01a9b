#compdef pelmix pelmix-script pelmix-window pelmix-convert pelmix-dos
# The options as each program's --help lists them (the "--" at the end); then a script or a
# source file, or directories for the start directory and the other directory arguments.
case $service in
  pelmix-script) _arguments -S '1:script:_files' '*:start directory:_files -/' -- ;;
  pelmix-convert) _arguments -S '*:file:_files' -- ;;
  *) _arguments -S '*:directory:_files -/' -- ;;
esac

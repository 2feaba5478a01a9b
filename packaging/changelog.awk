# Turns CHANGELOG.md into a Debian changelog: an entry for each "## VERSION" section, each of its
# list items and paragraphs one "*" item, wrapped within 80 columns.
#   awk -v package=NAME -v maintainer="NAME <ADDRESS>" -v date="RFC 5322 DATE" -f changelog.awk
function item(   n, words, i, line, empty) {
  if (text == "") return
  n = split(text, words, " ")
  line = "  *"
  empty = 1
  for (i = 1; i <= n; i++) {
    if (!empty && length(line) + 1 + length(words[i]) > 78) {
      print line
      line = "   "
    }
    line = line " " words[i]
    empty = 0
  }
  print line
  text = ""
}
function end_entry() {
  if (version == "") return
  item()
  print ""
  print " -- " maintainer "  " date
}
/^## / {
  end_entry()
  if (version != "") print ""
  version = $2
  print package " (" version ") unstable; urgency=medium"
  print ""
  next
}
version == "" { next }
/^- / { item(); text = substr($0, 3); next }
/^[ \t]*$/ { item(); next }
{
  sub(/^[ \t]+/, "")
  text = text == "" ? $0 : text " " $0
}
END { end_entry() }

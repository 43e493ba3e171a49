#!/bin/sh
# Runs install-deps.sh as a non-root user against fake system tools and checks that every
# apt-get it starts through sudo still sees DEBIAN_FRONTEND=noninteractive (sudo resets the
# environment, as the fake below does).
set -e
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"
log="$work/apt.log"

cat > "$bin/id" <<'F'
#!/bin/sh
echo 1000
F
cat > "$bin/dpkg-query" <<'F'
#!/bin/sh
exit 1
F
cat > "$bin/sudo" <<F
#!/bin/sh
exec env -i PATH="$bin:/usr/bin:/bin" "\$@"
F
cat > "$bin/apt-get" <<F
#!/bin/sh
echo "\$1 DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-unset}" >> "$log"
F
cat > "$bin/locale" <<'F'
#!/bin/sh
printf 'C.utf8\nde_DE.utf8\nca_ES.utf8\n'
F
chmod +x "$bin"/*

PATH="$bin:$PATH" sh "$script" > "$work/out" 2>&1 || { cat "$work/out"; exit 1; }
cat "$log"
[ "$(grep -c . "$log")" -ge 2 ] || { echo "apt-get was not run twice"; exit 1; }
if grep -v 'DEBIAN_FRONTEND=noninteractive$' "$log"; then
  echo "apt-get ran without DEBIAN_FRONTEND=noninteractive"
  exit 1
fi

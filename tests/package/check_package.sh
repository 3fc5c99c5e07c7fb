#!/usr/bin/env bash
# Tests the Windows package that tools/package_windows.sh wrote into dist/:
#   - both programs are 32-bit Windows programs (PE32, i386, large address
#     aware) and carry the icon, the version resource (Spanish block, the
#     strings, project()'s version) and the manifest (Common Controls 6,
#     per-monitor DPI awareness, Vista to 11, no requested execution level),
#     read back with wrestool;
#   - the zip holds exactly the five files, LEEME.txt in Windows-1252 with CR LF
#     and the version, and SHA256SUMS verifies both downloads;
#   - Guia.html is one Spanish page that refers to nothing outside itself, and
#     Guia.pdf has pages;
#   - the MSI's tables: per machine, the five files into INSTALLDIR, the
#     upgrade of earlier versions, nothing that writes an ini file, the
#     registry or runs a program;
#   - under Wine, with a prefix of its own: an install into C:\Vestrano puts
#     the five files there, a later version (built here as VERSION.1)
#     installed without INSTALLDIR upgrades it in that folder to one product,
#     and uninstalling
#     takes the files away; Vestrano.ini and the table folder C:\VTEMP made
#     beforehand stay byte for byte all through.
# Prints one line per check and "N passed, N failed"; exits 1 on any failure.
#
# Usage: tests/package/check_package.sh   (after tools/package_windows.sh)
# Packages: binutils (objdump), icoutils, unzip, msitools, poppler-utils, wine
# (tools/setup_windows.sh installs them). WINEARCH is the Wine prefix's width.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/package
build=$root/build/windows
dist=$root/dist
prefix=$build/wineprefix-package

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=TransVestranoBrivo-$version
zip=$dist/$name-windows-x86.zip
msi=$dist/$name.msi
files=(Guia.html Guia.pdf LEEME.txt TransVestranoBrivo.exe transvb.exe)

source "$root/tools/session.sh"
open_session
work=$SESSION_DIR

passed=0
failed=0
# check DESCRIPTION COMMAND...: runs the command, quietly, as one check.
check() {
  local description=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok    $description"
  else
    failed=$((failed + 1))
    echo "FALLA $description"
    sed 's/^/      /' "$work/check.log" | head -n 20
  fi
}

# contains FILE TEXT...: FILE holds every TEXT (fixed strings).
contains() {
  local file=$1 text
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$file" || {
      echo "$file does not hold: $text"
      return 1
    }
  done
}

lacks() {
  local file=$1 text
  shift
  for text in "$@"; do
    if grep -qiF -- "$text" "$file"; then
      echo "$file holds: $text"
      return 1
    fi
  done
}

same_files() {
  local a=$1 b=$2 file
  for file in "${files[@]}"; do
    cmp "$a/$file" "$b/$file" || return 1
  done
}

# ---------------------------------------------------------------- programs
pe32() {
  local exe=$1
  objdump -f "$exe" >"$work/header" &&
    contains "$work/header" "file format pei-i386" "architecture: i386" &&
    objdump -p "$exe" >"$work/private" &&
    contains "$work/private" "large address aware"
}

icon() {
  local exe=$1 size
  wrestool -x --type=group_icon "$exe" >"$work/icon.ico" && icotool -l "$work/icon.ico" >"$work/icons" &&
    for size in 16 24 32 48 256; do
      grep -q -- "--width=$size --height=$size" "$work/icons" || {
        echo "no $size px picture in the icon:"
        cat "$work/icons"
        return 1
      }
    done
}

version_resource() {
  local exe=$1 program=$2 description=$3 four
  IFS=. read -r major minor patch _ <<<"$version"
  four=$major.${minor:-0}.${patch:-0}.0
  wrestool -x --raw --type=version "$exe" >"$work/version.res" &&
    python3 "$here/version_resource.py" "$work/version.res" >"$work/version" &&
    contains "$work/version" "FixedFileVersion=$four" "FixedProductVersion=$four" \
      "ProductName=TransVestranoBrivo" "FileDescription=$description" \
      "FileVersion=$version" "ProductVersion=$version" "OriginalFilename=$program" \
      "Translation=0C0A 1200" &&
    grep -qE '^Block=(040A|0C0A)04B0$' "$work/version" &&
    grep -qE '^LegalCopyright=.*[0-9]{4}' "$work/version" || {
    cat "$work/version"
    return 1
  }
}

manifest() {
  local exe=$1
  wrestool -x --raw --type=24 "$exe" >"$work/manifest.xml" &&
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$work/manifest.xml" &&
    contains "$work/manifest.xml" 'name="Microsoft.Windows.Common-Controls"' 'version="6.0.0.0"' \
      '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>' \
      '{e2011457-1546-43c5-a5fe-008deee3d3f0}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' \
      '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
      '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' &&
    lacks "$work/manifest.xml" requestedExecutionLevel trustInfo
}

# The programs as the school gets them: out of the zip.
mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"

echo "== Los programas"
for program in TransVestranoBrivo.exe transvb.exe; do
  description="Exportar e importar datos entre Vestrano y Brivo"
  [ "$program" = transvb.exe ] && description="TransVestranoBrivo, línea de órdenes"
  exe=$work/zip/$program
  check "$program: PE32 de 32 bits (i386), con memoria grande" pe32 "$exe"
  check "$program: icono de 16, 24, 32, 48 y 256 px" icon "$exe"
  check "$program: recurso de versión $version en español" version_resource "$exe" "$program" "$description"
  check "$program: manifiesto sin nivel de ejecución" manifest "$exe"
done

# ---------------------------------------------------------------- downloads
echo "== Las descargas"
zip_has_five() {
  unzip -Z1 "$zip" | sort >"$work/listing" &&
    printf '%s\n' "${files[@]}" | sort | diff - "$work/listing"
}
check "el zip tiene exactamente los cinco archivos" zip_has_five

leeme() {
  local text=$work/leeme.txt
  # Windows-1252: every line ends in CR LF, and the text reads back as such.
  ! grep -qv $'\r$' "$work/zip/LEEME.txt" &&
    iconv -f WINDOWS-1252 -t UTF-8 "$work/zip/LEEME.txt" | tr -d '\r' >"$text" &&
    ! iconv -f UTF-8 -t UTF-8 "$work/zip/LEEME.txt" >/dev/null 2>&1 &&
    contains "$text" "msiexec /i $name.msi INSTALLDIR=\"C:\\Archivos de programa\\Vestrano\" /qn" \
      "transvb deshacer" "transvb comprobar ARCHIVO.xml" "Proceso finalizado" \
      "Mostrar detalles" "TRANSVB.LOG" "Guia.html" "Guia.pdf" &&
    lacks "$text" "@VERSION@"
}
check "LEEME.txt en Windows-1252 con CR LF, con la versión y la orden de instalación" leeme

sums() {
  (cd "$dist" && sha256sum -c SHA256SUMS) &&
    awk '{ print $2 }' "$dist/SHA256SUMS" | sort | diff - <(printf '%s\n' "$(basename "$msi")" "$(basename "$zip")" | sort)
}
check "SHA256SUMS verifica el zip y el MSI" sums

# ---------------------------------------------------------------- the guide
echo "== La guía"
self_contained() {
  python3 - "$work/zip/Guia.html" <<'PY'
import re, sys
from html.parser import HTMLParser

class Outside(HTMLParser):
    def __init__(self):
        super().__init__()
        self.outside, self.lang, self.charset, self.images = [], None, None, 0
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if tag == "html" and name == "lang":
                self.lang = value
            if tag == "meta" and name == "charset":
                self.charset = value.lower()
            if name in ("src", "href", "srcset", "data", "action", "poster") and value is not None:
                if tag == "img" and value.startswith("data:image/"):
                    self.images += 1
                elif not value.startswith("#"):
                    self.outside.append(f"<{tag} {name}={value[:60]}>")

page = open(sys.argv[1], encoding="utf-8").read()
parser = Outside()
parser.feed(page)
parser.outside += [m for m in re.findall(r"url\(\s*['\"]?([^)'\"]*)", page) if not m.startswith("data:")]
parser.outside += re.findall(r"@import[^;]*", page)
problems = [f"refers outside itself: {o}" for o in parser.outside]
if parser.lang != "es":
    problems.append(f"lang is {parser.lang!r}, not 'es'")
if parser.charset != "utf-8":
    problems.append(f"charset is {parser.charset!r}")
if parser.images == 0:
    problems.append("no picture inlined")
if "<style>" not in page:
    problems.append("no style sheet inside")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
}
check "Guia.html: una página en español que no remite a nada de fuera" self_contained

# The page from a guide that holds every kind of part the guide may hold.
page_of_every_part() {
  local dir=$work/every
  mkdir -p "$dir/guia"
  cp "$root/package/TransVestranoBrivo.ico" "$dir/guia/"  # not a picture a page shows
  printf '\x89PNG\r\n\x1a\n' >"$dir/guia/paso.png"
  cat >"$dir/guia.md" <<'MD'
# Guía de prueba

## Una tabla

| Mensaje | Qué hacer |
|---|---|
| No existe archivo | Repita el paso |

```
transvb comprobar C:\VTEMP\brivo\centro.xml
```

Más en [la web](https://ejemplo.es/guia), en [el LEEME](LEEME.txt) y [arriba](#una-tabla).

![Un paso](guia/paso.png)
MD
  /usr/bin/python3 "$root/tools/guide_page.py" "$dir/guia.md" "$dir/page.html" --version 9.9 &&
    contains "$dir/page.html" '<table>' '<th>Qué hacer</th>' '<pre><code>transvb comprobar' \
      'la web<span class="direccion"> (https://ejemplo.es/guia)</span>' 'el LEEME' \
      '<a href="#una-tabla">' 'src="data:image/png;base64,' '<title>Guía de prueba</title>' &&
    lacks "$dir/page.html" 'href="https:' 'href="LEEME.txt"' &&
    # A picture that is missing, or is no picture, stops the page with its name.
    sed 's/paso.png/falta.png/' "$dir/guia.md" >"$dir/falta.md" &&
    ! /usr/bin/python3 "$root/tools/guide_page.py" "$dir/falta.md" "$dir/x.html" 2>"$dir/error" &&
    contains "$dir/error" "falta.png" &&
    sed 's/paso.png/TransVestranoBrivo.ico/' "$dir/guia.md" >"$dir/icono.md" &&
    ! /usr/bin/python3 "$root/tools/guide_page.py" "$dir/icono.md" "$dir/x.html" 2>"$dir/error" &&
    contains "$dir/error" "TransVestranoBrivo.ico"
}
check "la página de la guía: tablas, código, enlaces de fuera como texto, imágenes dentro" page_of_every_part

pdf_pages() {
  pdfinfo "$work/zip/Guia.pdf" >"$work/pdfinfo" &&
    awk '/^Pages:/ { exit !($2 > 0) }' "$work/pdfinfo"
}
check "Guia.pdf tiene páginas" pdf_pages

# ---------------------------------------------------------------- MSI tables
echo "== Las tablas del MSI"
# A table as msiinfo exports it, without its line ends' CR.
table() {
  msiinfo export "$msi" "$1" | tr -d '\r'
}
table Property >"$work/property"
table File >"$work/file"
table Directory >"$work/directory"
table Upgrade >"$work/upgrade"
msiinfo tables "$msi" | tr -d '\r' >"$work/tables"
IFS=. read -r major minor patch _ <<<"$version"
msi_version=$major.${minor:-0}.${patch:-0}
upgrade_code=$(awk -F'\t' '$1 == "UpgradeCode" { print $2 }' "$work/property")

properties() {
  grep -qx $'ALLUSERS\t1' "$work/property" &&
    grep -qx "ProductVersion"$'\t'"$msi_version" "$work/property" &&
    grep -qE $'^UpgradeCode\t\\{[0-9A-F-]{36}\\}$' "$work/property" &&
    msiinfo suminfo "$msi" | grep -qE '^Template: Intel;' || {
    cat "$work/property"
    return 1
  }
}
check "MSI por equipo, de 32 bits, versión $msi_version" properties

msi_files() {
  tail -n +4 "$work/file" | cut -f3 | sort | diff <(printf '%s\n' "${files[@]}" | sort) - &&
    grep -qP '^INSTALLDIR\tProgramFilesFolder\t' "$work/directory"
}
check "MSI: los cinco archivos, en INSTALLDIR dentro de Archivos de programa" msi_files

upgrades() {
  # One row finds earlier versions to remove, one refuses a later one installed.
  grep -qP "^\\Q$upgrade_code\\E\\t\\t$msi_version\\t\\t" "$work/upgrade" &&
    grep -qP "^\\Q$upgrade_code\\E\\t$msi_version\\t\\t\\t" "$work/upgrade" || {
    cat "$work/upgrade"
    return 1
  }
}
check "MSI: sustituye las versiones anteriores (tabla Upgrade)" upgrades

touches_nothing_else() {
  local table
  for table in IniFile RemoveIniFile RemoveRegistry RemoveFile ServiceInstall Shortcut \
    CreateFolder MoveFile DuplicateFile Binary; do
    grep -qx "$table" "$work/tables" || continue
    [ "$(table "$table" | tail -n +4 | wc -l)" -eq 0 ] || {
      echo "the table $table has rows:"
      table "$table"
      return 1
    }
  done
  # The registry: only the package's own key, where it keeps its folder.
  table Registry | tail -n +4 | awk -F'\t' '$3 != "Software\\TransVestranoBrivo" { bad = 1; print } END { exit bad }' &&
    # Custom actions: only ones that set a property (type 51), no program.
    table CustomAction | tail -n +4 | awk -F'\t' '$2 % 64 != 51 { bad = 1; print } END { exit bad }'
}
check "MSI: ni archivos .ini, ni borrados, ni programas; en el registro solo su carpeta" touches_nothing_else

extracted() {
  mkdir -p "$work/msi" && (cd "$work/msi" && msiextract "$msi" >/dev/null) &&
    local folder && folder=$(dirname "$(find "$work/msi" -name transvb.exe | head -n1)") &&
    same_files "$folder" "$work/zip"
}
check "MSI: sus archivos son los del zip, byte a byte" extracted

# ---------------------------------------------------------------- under Wine
echo "== Instalar, actualizar y desinstalar bajo Wine (${WINEARCH:-})"
start_wine "$prefix"
drive_c=$WINEPREFIX/drive_c
installed=$drive_c/Vestrano
rm -rf "$installed" "$drive_c/VTEMP"
mkdir -p "$installed" "$drive_c/VTEMP/brivo"
printf '[Transformadores]\r\nTransformado=1\r\n; del centro\r\n' >"$installed/Vestrano.ini"
printf 'tabla\x1a' >"$drive_c/VTEMP/PROFT.DBF"
printf '<centro/>' >"$drive_c/VTEMP/brivo/centro.xml"
# What is Vestrano's: its ini file and every file of the table folder.
vestrano_state() {
  (cd "$drive_c" && sha256sum Vestrano/Vestrano.ini && find VTEMP -type f -exec sha256sum {} +) | sort
}
vestrano_state >"$work/before"
vestrano_untouched() {
  vestrano_state | diff "$work/before" -
}

msiexec() {
  wine msiexec "$@" </dev/null >>"$work/msiexec.log" 2>&1
}

# The products that Windows Installer has registered under this UpgradeCode.
products() {
  local view
  for view in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'; do
    wine reg query "$view" /s 2>/dev/null | tr -d '\r'
  done | awk '/^HKEY/ { key = $0 } /DisplayName.*TransVestranoBrivo/ { print key }' | sort -u
}

# A later version: the same files, with a LEEME.txt that names it.
newer=$version.1
mkdir -p "$work/newer"
cp "$work/zip/"* "$work/newer/"
printf 'TransVestranoBrivo %s\r\n' "$newer" >"$work/newer/LEEME.txt"
bash "$root/tools/make_msi.sh" "$newer" "$work/newer" "$work/newer.msi" >/dev/null

install_into_vestrano() {
  msiexec /i "$(windows_path "$msi")" 'INSTALLDIR=C:\Vestrano' /qn &&
    same_files "$installed" "$work/zip" && [ "$(products | wc -l)" -eq 1 ]
}
check "msiexec /i $name.msi INSTALLDIR=\"C:\\Vestrano\" /qn pone los cinco archivos" install_into_vestrano
check "  Vestrano.ini y C:\\VTEMP siguen igual" vestrano_untouched

# Without INSTALLDIR: the new version finds the folder of the installed one.
upgrade_in_place() {
  msiexec /i "$(windows_path "$work/newer.msi")" /qn &&
    same_files "$installed" "$work/newer" && [ "$(products | wc -l)" -eq 1 ] &&
    wine reg query "$(products)" /v DisplayVersion | tr -d '\r' | grep -q "$newer"
}
check "msiexec /i (versión $newer) /qn sustituye a la $version en su carpeta (un solo producto)" upgrade_in_place
check "  Vestrano.ini y C:\\VTEMP siguen igual" vestrano_untouched

uninstall() {
  local file
  msiexec /x "$(windows_path "$work/newer.msi")" /qn || return 1
  for file in "${files[@]}"; do
    [ ! -e "$installed/$file" ] || {
      echo "$file is still there"
      return 1
    }
  done
  [ "$(products | wc -l)" -eq 0 ]
}
check "msiexec /x ... /qn quita los cinco archivos y el producto" uninstall
check "  Vestrano.ini y C:\\VTEMP siguen igual" vestrano_untouched

stop_wine
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

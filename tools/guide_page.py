#!/usr/bin/python3
"""Makes the school's guide, docs/guia.md, into one page a person opens with a
double click: Guia.html, in Spanish, UTF-8, with its style sheet inside and
every picture inlined as a data: URI, so the page refers to nothing outside
itself. It is also the page that Chromium prints as Guia.pdf.

The page is package/guia.html.in with the style of package/guia.css. The guide
may hold headings, lists, tables, code and pictures: a picture is looked for by
its name in the pictures folder first (the ones made from this build), then
beside the guide. A link to another page or file becomes its text, with the
address in brackets when it is a web address: the page carries no link out of
itself. A picture that cannot be found, or that is not PNG, JPEG or GIF, is an
error.

Usage: tools/guide_page.py GUIDE.md OUTPUT.html [--pictures DIR] [--version V]
Needs Debian's python3-markdown (hence /usr/bin/python3).
"""

import argparse
import base64
import html
import os
import sys
import xml.etree.ElementTree as etree

import markdown
from markdown.treeprocessors import Treeprocessor

PACKAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "package")
PICTURE_TYPES = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg",
                 ".gif": "image/gif"}


class GuideError(Exception):
    pass


class SelfContained(Treeprocessor):
    """Inlines the pictures and takes out the links that leave the page."""

    def __init__(self, md, guide_dir, pictures_dir):
        super().__init__(md)
        self.guide_dir = guide_dir
        self.pictures_dir = pictures_dir

    def picture(self, src):
        if "://" in src or src.startswith("data:"):
            raise GuideError(f"la imagen {src} no es un archivo de la guía")
        candidates = [os.path.join(self.guide_dir, src)]
        if self.pictures_dir:
            candidates.insert(0, os.path.join(self.pictures_dir, os.path.basename(src)))
        for path in candidates:
            if os.path.isfile(path):
                kind = PICTURE_TYPES.get(os.path.splitext(path)[1].lower())
                if not kind:
                    raise GuideError(f"la imagen {path} no es PNG, JPEG ni GIF")
                with open(path, "rb") as f:
                    return f"data:{kind};base64,{base64.b64encode(f.read()).decode('ascii')}"
        raise GuideError(f"no se encuentra la imagen {src} (buscada en {', '.join(candidates)})")

    def run(self, root):
        for parent in root.iter():
            for child in parent:
                if child.tag == "img":
                    child.set("src", self.picture(child.get("src", "")))
                elif child.tag == "a":
                    href = child.get("href", "")
                    if not href.startswith("#"):
                        child.tag = "span"
                        child.attrib.clear()
                        if href.startswith(("http://", "https://")):
                            address = etree.SubElement(child, "span", {"class": "direccion"})
                            address.text = f" ({href})"
        return root


class SelfContainedExtension(markdown.Extension):
    def __init__(self, guide_dir, pictures_dir):
        super().__init__()
        self.guide_dir = guide_dir
        self.pictures_dir = pictures_dir

    def extendMarkdown(self, md):
        # After the inline patterns (priority 20), which make the img and a.
        md.treeprocessors.register(SelfContained(md, self.guide_dir, self.pictures_dir),
                                   "self_contained", 5)


def page(guide, pictures_dir, version):
    with open(guide, encoding="utf-8") as f:
        # The guide names the package's files by the version being built.
        text = f.read().replace("@VERSION@", version)
    converter = markdown.Markdown(extensions=[
        "tables", "fenced_code", "sane_lists", "attr_list", "toc",
        SelfContainedExtension(os.path.dirname(os.path.abspath(guide)), pictures_dir)])
    body = converter.convert(text)
    title = next((token["name"] for token in converter.toc_tokens), "TransVestranoBrivo")
    with open(os.path.join(PACKAGE, "guia.css"), encoding="utf-8") as f:
        css = f.read()
    with open(os.path.join(PACKAGE, "guia.html.in"), encoding="utf-8") as f:
        template = f.read()
    # The title is already escaped as HTML by the converter.
    return (template.replace("@TITLE@", title)
            .replace("@VERSION@", html.escape(version))
            .replace("@CSS@", css)
            .replace("@BODY@", body))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("guide")
    parser.add_argument("output")
    parser.add_argument("--pictures", help="folder of the pictures made from this build")
    parser.add_argument("--version", default="")
    args = parser.parse_args()
    try:
        result = page(args.guide, args.pictures, args.version)
    except (GuideError, OSError) as error:
        print(f"guide_page: {error}", file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main())

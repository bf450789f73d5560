#!/usr/bin/python3
"""Turns a manual's Markdown into a page a browser shows: md2html.py IN.md OUT.html LANG"""
import re
import sys

import markdown
from markdown.extensions.toc import TocExtension, slugify_unicode

STYLE = """body { max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.6;
  font-family: sans-serif; color: #222; }
code, pre { font-family: monospace; background: #f4f4f4; }
pre { padding: .6em; overflow-x: auto; }
table { border-collapse: collapse; } th, td { border: 1px solid #bbb; padding: .2em .5em; vertical-align: top; }
h2 { border-bottom: 1px solid #ccc; margin-top: 2em; }"""


def main():
    src, out, lang = sys.argv[1:4]
    with open(src, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(
        text, extensions=["tables", "fenced_code", TocExtension(slugify=slugify_unicode)],
        output_format="html")
    # The manuals link each other as .md in the source tree; installed they are pages.
    body = re.sub(r'href="(manual\.[a-z]+)\.md', r'href="\1.html', body)
    # Files of the source tree are not installed beside the pages: keep the text, drop the link.
    body = re.sub(r'<a href="\.\./[^"]*">(.*?)</a>', r"\1", body)
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    title = re.sub(r"<[^>]+>", "", title.group(1)) if title else "fareboard"
    page = (f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{title}</title>\n<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into tests/fuzz/seeds/<target>/.

Run from the project's root with a built demo engine:
    python3 tests/fuzz/make_seeds.py build/test/tools/fernwick-demo-engine
Each input follows its target's layout (tests/fuzz/fuzz_input.h: a length
byte, modulo 64, before each piece; the last piece takes the rest).
"""
import gzip
import os
import subprocess
import sys
import time
import urllib.request
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


def piece(data):
    data = data if isinstance(data, bytes) else data.encode("utf-8")
    assert len(data) < 64, data
    return bytes([len(data)]) + data


def number(n):
    return piece(bytes([n & 0xFF]))


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def demo_pages(engine):
    """Small result pages of the demo engine in both layouts, and its challenge."""
    pages = {}
    for layout in ("legacy", "today"):
        process = subprocess.Popen(
            [engine, "--results", "3", "--pages", "2", "--layout", layout,
             "--challenge", "kuai.xunlei.com"],
            stdout=subprocess.PIPE, text=True)
        try:
            host = process.stdout.readline().strip()
            for site in ("pan.baidu.com", "kuai.xunlei.com"):
                query = "/search?q=site%3A" + site + "%20%E7%94%B5%E5%BD%B1&go=%E6%8F%90%E4%BA%A4"
                with urllib.request.urlopen("http://" + host + query, timeout=10) as answer:
                    pages[layout + "-" + site] = answer.read()
        finally:
            process.terminate()
            process.wait()
    return pages


def main():
    pages = demo_pages(sys.argv[1])
    today = pages["today-pan.baidu.com"]
    legacy = pages["legacy-pan.baidu.com"]

    # today_reader_fuzz: a domain, then the page.
    write("today_reader_fuzz", "today", piece("pan.baidu.com") + today)
    write("today_reader_fuzz", "legacy", piece("pan.baidu.com") + legacy)
    write("today_reader_fuzz", "challenge", piece("kuai.xunlei.com") +
          pages["today-kuai.xunlei.com"])
    write("today_reader_fuzz", "no_site", piece("") + today[:2000])

    # cutting_fuzz: a start, two markers, the text (GBK).
    block = legacy[legacy.find(b'<li class="b_algo">'):][:600].decode("utf-8").encode("gbk")
    write("cutting_fuzz", "block", number(1) + piece('href="'.encode()) +
          piece(b'" h=') + block)
    write("cutting_fuzz", "blanks", number(3) + piece("\u3000".encode("gbk")) +
          piece(b";") + "  a;b;\u3000c\u3000 ".encode("gbk"))

    # regex_fuzz: flags, a pattern, the subject.
    write("regex_fuzz", "block", number(7) +
          piece(b'<h2>(.*?)<cite><strong>pan.baidu.com</strong>') + legacy[:3000])
    write("regex_fuzz", "groups", number(3) + piece(b"(a|b)+?(c)?") + b"abacab\ncab")

    # codec_fuzz: any bytes, read as UTF-8 and as GBK.
    write("codec_fuzz", "utf8", "电影 合集 €…“”\u3000ß".encode("utf-8"))
    write("codec_fuzz", "gbk", "电影 合集 下载次数:12 ..".encode("gbk"))

    # url_cookie_fuzz: an old and a new cookie text, an address, then store
    # operations (host, path, Set-Cookie, padding, domain choice, count).
    def store(host, path, set_cookie, padding=0, domain_from=0, count=0):
        return (piece(host) + piece(path) + piece(set_cookie) + number(padding) +
                number(domain_from) + number(count))
    write("url_cookie_fuzz", "cookies",
          piece("a=1; b=2") + piece("b=3; c=deleted") + piece("https://pan.baidu.com:443/s/1?x=1") +
          store("a.example.com", "/dir/page", "n=v; Path=/; Max-Age=60") +
          store("pan.example.com.cn", "/", "s=1; Domain=com.cn") +
          store("x.github.io", "/", "g=1", 0, 1, 1))
    write("url_cookie_fuzz", "addresses",
          piece("") + piece("") + piece("http://evil.example\\@pan.baidu.com/s/1") +
          store("xn--bidu-53d.com", "/", "k=v; Secure; Domain=.xn--bidu-53d.com"))

    # content_decoding_fuzz: a coding number, a cap number, the body.
    page = today[:4000]
    write("content_decoding_fuzz", "gzip", number(0) + number(127) + gzip.compress(page))
    write("content_decoding_fuzz", "members", number(0) + number(127) +
          gzip.compress(page[:100]) + gzip.compress(page[100:300]) + b"junk")
    write("content_decoding_fuzz", "deflate", number(1) + number(127) + zlib.compress(page))
    raw = zlib.compressobj(9, zlib.DEFLATED, -15)
    write("content_decoding_fuzz", "raw_deflate", number(1) + number(127) +
          raw.compress(page) + raw.flush())


def share_seeds():
    # share_fuzz: an address, a title, then the description.
    baidu = "https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg"
    write("share_fuzz", "baidu", piece(baidu) + piece("资料 提取码:i9vz") +
          ("链接:" + baidu + " 提取码:i9vz").encode())
    write("share_fuzz", "two_links", piece("") + piece("") +
          ("百度 https://pan.baidu.com/s/1aaaaaaaa 提取码 abcd "
           "夸克 https://pan.quark.cn/s/0123456789ab").encode())
    write("share_fuzz", "in_link",
          piece("https://123684.com/s/ab-Ef?%E6%8F%90%E5%8F%96%E7%A0%81:x7K2") +
          piece("https://cloud.189.cn/t/AbCdEf123456（访问码：q1w2）") +
          ("https://url95.ctfile.com/d/1210232-43213834-70aee8?p=777888 "
           "https://www.ilanzou.com/s/AbCdEfG1?code=8848 解压密码：1234").encode())


def check_seeds():
    """check_fuzz: a share (a number picking the netdisk), a code, then each
    answer: a kind (8: status 200; 16: the rest joins the body), the status
    when not 200, the Location, the body."""
    def answer(body, status=None, location="", rest=b""):
        kind = 8 if status is None else 1
        if rest:
            kind |= 16
        head = number(kind) + (b"" if status is None else number(status - 100))
        return head + piece(location) + piece(body) + rest
    write("check_fuzz", "baidu_verify_list", number(0) + piece("abcd") +
          answer('{"errno":0,"randsk":"x"}') + answer('{"errno":0,"list":[{"a":1}]}'))
    write("check_fuzz", "quark_token", number(1) + piece("") + answer('{"code":41008}'))
    write("check_fuzz", "aliyun_gone", number(2) + piece("") +
          answer('{"code":"NotFound.ShareLink"}', status=404))
    write("check_fuzz", "lanzou_page", number(7) + piece("") +
          answer("<html>", rest="<div>输入密码</div>".encode()))
    write("check_fuzz", "limited", number(3) + piece("") + answer("", status=429))


if __name__ == "__main__":
    main()
    share_seeds()
    check_seeds()

#!/usr/bin/env python3
"""The peer of fernwick-search for the benchmarks: the same requests under the
same one-lock design, with Python's standard library only.

For each site a thread asks the first result page; then, holding one lock,
it cuts the page's result blocks into rows and asks the further pages while
the page carries the next-page marker, up to eleven pages. It prints one
row a line, tab-separated, as fernwick-search does.
"""
import re
import sys
import threading
import urllib.parse
import urllib.request

SITES = [
    "pan.baidu.com", "dl.vmall.com", "kuai.xunlei.com", "fenxiang.qq.com", "yunpan.cn",
    "www.qianyi.cc", "www.everbox.com", "ishare.iask.sina.com.cn", "download.csdn.net",
    "www.kuaipan.cn", "www.qiannao.com", "115.com", "www.ctdisk.com", "www.vdisk.cn",
    "www.yimuhe.com", "163disk.com", "www.126disk.com", "www.namipan.com", "www.400gb.com",
    "www.xunzai.com", "www.gxp.cc", "goodisk.com",
]
NEXT = "<div class=\"sw_next\">下一页</div>"
REJECTED = "百度网盘为您提供"


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=30) as answer:
            return answer.read().decode("utf-8", "replace")
    except OSError:
        return ""


def main():
    host, status_url, keyword = sys.argv[1], sys.argv[2], sys.argv[3]
    sites = SITES[: int(sys.argv[4])] if len(sys.argv) > 4 else SITES
    if fetch(status_url) not in ("", "1"):
        return 3
    lock = threading.Lock()
    rows = []
    encoded = urllib.parse.quote(keyword)
    go = "&go=%E6%8F%90%E4%BA%A4&qs=bs"

    def worker(domain):
        query = "http://%s/search?q=site%%3A%s%%20%s%s" % (host, domain, encoded, go)
        pattern = re.compile(
            r"<li class=\"b_algo\"><h2>(.*?)<cite><strong>" + domain + "</strong>",
            re.IGNORECASE | re.MULTILINE)
        page = fetch(query + "&form=QBRE")
        with lock:
            offset = 1
            while True:
                for capture in pattern.findall(page):
                    description = capture.split("<div class=\"b_caption\"><p>", 1)[-1]
                    if REJECTED in description.split("</p>", 1)[0]:
                        continue
                    address = capture.split("href=\"", 1)[-1].split("\" h=", 1)[0]
                    title = capture.split("\">", 1)[-1].split("</a></h2>", 1)[0]
                    rows.append("%d\t%s\t%s\t" % (len(rows) + 1, title,
                                                  address.replace("amp;", "")))
                if NEXT not in page or offset >= 100:
                    break
                offset += 10
                page = fetch(query + "&&first=%d" % offset)

    threads = [threading.Thread(target=worker, args=(domain,)) for domain in sites]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    sys.stdout.write("".join(row + "\n" for row in rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())

/*
 * Lists the preset sites in index order, so the site of index k sits at position k-1, which SiteAt
 * relies on.
 */
#include "search/site_catalogue.h"

namespace fernwick::search {

const std::array<Site, kPresetSiteCount> SiteCatalogue = {{
    {1, "选择框_百度", "百度网盘", "pan.baidu.com"},
    {2, "选择框_华为", "华为网盘", "dl.vmall.com"},
    {3, "选择框_迅雷", "迅雷快传", "kuai.xunlei.com"},
    {4, "选择框_旋风", "QQ旋风", "fenxiang.qq.com"},
    {5, "选择框_360", "360云盘", "yunpan.cn"},
    {6, "选择框_千易", "千易网盘", "www.qianyi.cc"},
    {7, "选择框_盛大", "盛大网盘", "www.everbox.com"},
    {8, "选择框_爱问", "爱问共享", "ishare.iask.sina.com.cn"},
    {9, "选择框_CSDN", "CSDN", "download.csdn.net"},
    {10, "选择框_金山", "金山快盘", "www.kuaipan.cn"},
    {11, "选择框_千脑", "千脑网盘", "www.qiannao.com"},
    {12, "选择框_115", "115网盘", "115.com"},
    {13, "选择框_城通", "城通网盘", "www.ctdisk.com"},
    {14, "选择框_vdisk", "vdisk威盘", "www.vdisk.cn"},
    {15, "选择框_一木禾", "一木禾网盘", "www.yimuhe.com"},
    {16, "选择框_163", "163网盘", "163disk.com"},
    {17, "选择框_126", "126disk网盘", "www.126disk.com"},
    {18, "选择框_纳米", "纳米盘", "www.namipan.com"},
    {19, "选择框_400", "400disk网盘", "www.400gb.com"},
    {20, "选择框_迅载", "迅载网盘", "www.xunzai.com"},
    {21, "选择框_GXP", "GXP网盘", "www.gxp.cc"},
    {22, "选择框_good", "goodisk.com", "goodisk.com"},
}};

const Site& SiteAt(int index) {
  // at() throws std::out_of_range outside 1..22; index 0 wraps to the largest size_t and throws
  // too.
  return SiteCatalogue.at(static_cast<std::size_t>(index) - 1);
}

}  // namespace fernwick::search

#include "app/results.h"

#include "app/main_controls.h"
#include "search/system_texts.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::Runtime;
using runtime::WindowId;

constexpr int kNameColumn = 1;
constexpr int kAddressColumn = 2;
constexpr int kDownloadsColumn = 3;

Text SelectedCell(Runtime& rt, WindowId main, int column) {
  return rt.Cell(main, main_controls::kResults, rt.Selection(main, main_controls::kResults),
                 column);
}

void Copy(Runtime& rt, WindowId main, int column) {
  rt.SetClipboardText(SelectedCell(rt, main, column));
  runtime::SkinMessageBox(rt, main, Gbk("复制成功！"), runtime::kBoxOk, Gbk(search::kNoticeTitle));
}

bool IsWebAddress(const Text& text) {
  return FindText(text, "http://", 1, true) == 1 || FindText(text, "https://", 1, true) == 1;
}

}  // namespace

Text ExportPath(Runtime& rt, WindowId main) {
  // A line break or another control character would make a file name that
  // listings and shells show broken.
  return rt.ProgramDirectory() + "/" +
         ReplaceControls(rt.GetText(main, main_controls::kKeyword), '_') + Gbk("资源列表.txt");
}

void ShowResultMenu(Runtime& rt, WindowId main) {
  rt.PopupMenu(main, main_controls::kResultMenu);
}

void OpenAddress(Runtime& rt, WindowId main) {
  const Text address = SelectedCell(rt, main, kAddressColumn);
  if (!IsWebAddress(address)) return;
  Text reason;
  if (!rt.OpenWithShell(address, &reason))
    runtime::SkinMessageBox(rt, main, Gbk("打开失败！") + "\r\n" + reason, runtime::kBoxOk,
                            Gbk(search::kNoticeTitle));
}

void CopyAddress(Runtime& rt, WindowId main) {
  Copy(rt, main, kAddressColumn);
}

void CopyName(Runtime& rt, WindowId main) {
  Copy(rt, main, kNameColumn);
}

void RunFilter(Runtime& rt, Program& program, WindowId main) {
  rt.DeleteAllRows(main, main_controls::kFiltered);
  program.FilteredOrigins.clear();
  const int count = rt.RowCount(main, main_controls::kResults);
  int matched = 0;
  for (int row = 0; row < count; ++row) {
    const Text name = rt.Cell(main, main_controls::kResults, row, kNameColumn);
    if (FindText(name, rt.GetText(main, main_controls::kFilter)) < 0) continue;
    rt.SetVisible(main, main_controls::kFiltered, true);
    rt.SetVisible(main, main_controls::kResults, false);
    ++matched;
    rt.AppendRow(
        main, main_controls::kFiltered,
        {DecimalText(matched), name, rt.Cell(main, main_controls::kResults, row, kAddressColumn),
         rt.Cell(main, main_controls::kResults, row, kDownloadsColumn)});
    // Rows put into the list by other hands than a search's have no origin.
    const auto at = static_cast<std::size_t>(row);
    program.FilteredOrigins.push_back(at < program.ResultOrigins.size() ? program.ResultOrigins[at]
                                                                        : RowOrigin());
    rt.SetText(main, main_controls::kKeywordLabel,
               Gbk("结果：") + DecimalText(rt.RowCount(main, main_controls::kFiltered)));
  }
}

void FilterTextChanged(Runtime& rt, WindowId main) {
  if (!rt.GetText(main, main_controls::kFilter).empty()) return;
  rt.SetVisible(main, main_controls::kFiltered, false);
  rt.SetVisible(main, main_controls::kResults, true);
  rt.SetText(main, main_controls::kStatusLabel,
             Gbk(search::kCountPrefix) + DecimalText(rt.RowCount(main, main_controls::kResults)));
}

Bytes ExportText(Runtime& rt, WindowId main) {
  const auto rows = [&](const char* list) {
    Text text;
    const int count = rt.RowCount(main, list);
    for (int row = 0; row < count; ++row)
      text += rt.Cell(main, list, row, kNameColumn) + "      " +
              rt.Cell(main, list, row, kAddressColumn) + "\r\n\r\n";
    return text;
  };
  // The file holds the program's text as it is: GBK.
  return Bytes::Of(rows(main_controls::kResults) + Gbk("筛选后：") + "\r\n\r\n" +
                   rows(main_controls::kFiltered));
}

bool Export(Runtime& rt, WindowId main) {
  const Bytes text = ExportText(rt, main);
  Text reason;
  if (!rt.WriteFile(ExportPath(rt, main), text.view(), &reason)) {
    // Saying "done" for a file that was not written would lose the list.
    runtime::SkinMessageBox(rt, main, Gbk("导出失败！") + "\r\n" + reason, runtime::kBoxOk,
                            Gbk(search::kNoticeTitle));
    return false;
  }
  runtime::SkinMessageBox(rt, main, Gbk("导出成功！"), runtime::kBoxOk, Gbk(search::kNoticeTitle));
  // The file manager is handed the path with each doubled backslash made
  // single, as the program always did; a keyword can hold backslashes on
  // Linux, and then the path shown differs from the file written.
  rt.ShowInFileManager(ReplaceAll(ExportPath(rt, main), "\\\\", "\\"));
  return true;
}

}  // namespace fernwick::app

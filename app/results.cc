#include "app/results.h"

#include <functional>
#include <string_view>
#include <vector>

#include "app/main_controls.h"
#include "app/main_form.h"
#include "app/share_checks.h"
#include "search/system_texts.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::Runtime;
using runtime::WindowId;
using namespace main_controls;

Text SelectedCell(Runtime& rt, WindowId main, int column) {
  return rt.Cell(main, kResults, rt.Selection(main, kResults), column);
}

void CopyText(Runtime& rt, WindowId main, const Text& text) {
  rt.SetClipboardText(text);
  runtime::SkinMessageBox(rt, main, Gbk("复制成功！"), runtime::kBoxOk, Gbk(search::kNoticeTitle));
}

void Copy(Runtime& rt, WindowId main, int column) {
  CopyText(rt, main, SelectedCell(rt, main, column));
}

// Copies the rows that `keep` picks into the second list and shows that
// list, as the filter does; nothing changes when no row is picked.
void ShowRowsWhere(Runtime& rt, Program& program, WindowId main,
                   const std::function<bool(int row)>& keep) {
  rt.DeleteAllRows(main, kFiltered);
  program.FilteredOrigins.clear();
  const int count = rt.RowCount(main, kResults);
  int matched = 0;
  for (int row = 0; row < count; ++row) {
    if (!keep(row)) continue;
    rt.SetVisible(main, kFiltered, true);
    rt.SetVisible(main, kResults, false);
    ++matched;
    std::vector<Text> cells{DecimalText(matched)};
    for (int column = kNameColumn; column < kColumnCount; ++column)
      cells.push_back(rt.Cell(main, kResults, row, column));
    rt.AppendRow(main, kFiltered, cells);
    // Rows put into the list by other hands than a search's have no origin.
    const auto at = static_cast<std::size_t>(row);
    program.FilteredOrigins.push_back(at < program.ResultOrigins.size() ? program.ResultOrigins[at]
                                                                        : RowOrigin());
    ShowRowState(rt, program, main, kFiltered, matched - 1, program.FilteredOrigins.back());
    rt.SetText(main, kKeywordLabel, Gbk("结果：") + DecimalText(rt.RowCount(main, kFiltered)));
  }
}

// Writes an export file beside the program, says how it went, and shows the
// file in the file manager when written.
bool WriteExport(Runtime& rt, WindowId main, const Text& path, std::string_view bytes) {
  Text reason;
  if (!rt.WriteFile(path, bytes, &reason)) {
    // Saying "done" for a file that was not written would lose the list.
    runtime::SkinMessageBox(rt, main, Gbk("导出失败！") + "\r\n" + reason, runtime::kBoxOk,
                            Gbk(search::kNoticeTitle));
    return false;
  }
  // The file manager is handed the path with each doubled backslash made
  // single, as the program always did; a keyword can hold backslashes on
  // Linux, and then the path shown differs from the file written. The
  // message waits for the desktop's answer, so that when nothing could show
  // the file it says where the file is; the window is not held meanwhile.
  rt.ShowInFileManager(
      ReplaceAll(path, "\\\\", "\\"), [&rt, main, path](bool shown, const Text& why) {
        Text text = Gbk("导出成功！");
        if (rt.ExportDirectory() != rt.ProgramDirectory())
          text += "\r\n" + Gbk("保存在：") + rt.ExportDirectory();
        if (!shown) text += "\r\n" + Gbk("无法显示文件（") + why + Gbk("），文件：") + path;
        runtime::SkinMessageBox(rt, main, text, runtime::kBoxOk, Gbk(search::kNoticeTitle));
      });
  return true;
}

// A cell of a CSV file (RFC 4180), UTF-8. A cell that a spreadsheet would
// take for a formula is kept as text: a result's name is anyone's words.
std::string CsvCell(TextView cell) {
  std::string text = GbkToUtf8(cell);
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    text.insert(0, 1, '\'');
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

bool IsWebAddress(const Text& text) {
  return FindText(text, "http://", 1, true) == 1 || FindText(text, "https://", 1, true) == 1;
}

}  // namespace

Text ExportPath(Runtime& rt, WindowId main, std::string_view extension) {
  // A line break or another control character would make a file name that
  // listings and shells show broken.
  return rt.ExportDirectory() + "/" + ReplaceControls(rt.GetText(main, kKeyword), '_') +
         Gbk("资源列表") + Text(extension);
}

void ShowResultMenu(Runtime& rt, WindowId main) {
  rt.PopupMenu(main, main_controls::kResultMenu);
}

void OpenAddress(Runtime& rt, const Program& program, WindowId main) {
  // A share opens with its code filled in where its netdisk takes one.
  const int row = rt.Selection(main, kResults);
  const auto at = static_cast<std::size_t>(row);
  const Text& share = row >= 0 && at < program.ResultOrigins.size()
                          ? program.ResultOrigins[at].openAddress
                          : Text();
  const Text address = share.empty() ? SelectedCell(rt, main, kAddressColumn) : share;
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

Text ShareText(Runtime& rt, WindowId main) {
  const Text code = SelectedCell(rt, main, kCodeColumn);
  const Text address = SelectedCell(rt, main, kAddressColumn);
  return code.empty() ? address : address + Gbk(" 提取码: ") + code;
}

void CopyShare(Runtime& rt, WindowId main) {
  CopyText(rt, main, ShareText(rt, main));
}

void RunFilter(Runtime& rt, Program& program, WindowId main) {
  const Text filter = rt.GetText(main, kFilter);
  ShowRowsWhere(rt, program, main, [&](int row) {
    return FindText(rt.Cell(main, kResults, row, kNameColumn), filter) >= 0;
  });
}

void OnlyThisNetdisk(Runtime& rt, Program& program, WindowId main) {
  const Text netdisk = SelectedCell(rt, main, kNetdiskColumn);
  if (netdisk.empty()) return;  // no row, or one that is no share
  ShowRowsWhere(rt, program, main,
                [&](int row) { return rt.Cell(main, kResults, row, kNetdiskColumn) == netdisk; });
  // The filter box names what is shown; emptying it brings every row back.
  rt.SetText(main, kFilter, netdisk);
}

void FilterTextChanged(Runtime& rt, WindowId main) {
  if (!rt.GetText(main, kFilter).empty()) return;
  rt.SetVisible(main, kFiltered, false);
  rt.SetVisible(main, kResults, true);
  rt.SetText(main, kStatusLabel,
             Gbk(search::kCountPrefix) + DecimalText(rt.RowCount(main, kResults)));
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
  return Bytes::Of(rows(kResults) + Gbk("筛选后：") + "\r\n\r\n" + rows(kFiltered));
}

bool Export(Runtime& rt, WindowId main) {
  return WriteExport(rt, main, ExportPath(rt, main), ExportText(rt, main).view());
}

std::string CsvText(Runtime& rt, WindowId main) {
  // The byte-order mark tells spreadsheet programs the file is UTF-8.
  std::string csv = "\xEF\xBB\xBF";
  const auto line = [&](const std::function<Text(int column)>& cell) {
    for (int column = 0; column < kColumnCount; ++column) {
      if (column > 0) csv += ',';
      csv += CsvCell(cell(column));
    }
    csv += "\r\n";
  };
  const std::vector<runtime::ColumnDescription>& titles = MainForm().Control(kResults)->columns;
  line([&](int column) { return titles[static_cast<std::size_t>(column)].title; });
  const int count = rt.RowCount(main, kResults);
  for (int row = 0; row < count; ++row)
    line([&](int column) { return rt.Cell(main, kResults, row, column); });
  return csv;
}

bool ExportCsv(Runtime& rt, WindowId main) {
  return WriteExport(rt, main, ExportPath(rt, main, ".csv"), CsvText(rt, main));
}

}  // namespace fernwick::app

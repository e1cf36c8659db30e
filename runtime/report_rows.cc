/*
 * Stores a report list's rows as fixed-width rows of GBK texts, each with an optional colour and a
 * hidden flag; every accessor checks the row (and column) and treats a missing one as a no-op, as
 * empty or as false.
 */
#include "runtime/report_rows.h"

namespace fernwick::runtime {

int ReportRows::Append(const std::vector<Text>& cells) {
  // Every row gets exactly m_columns cells: with three columns, two given cells leave the third
  // empty.
  std::vector<Text> row(m_columns);
  // Cells are texts: a cell ends at its first zero byte.
  for (std::size_t i = 0; i < row.size() && i < cells.size(); ++i) row[i] = BytesToText(cells[i]);
  m_rows.push_back({std::move(row), std::nullopt, false});
  return Count() - 1;
}

bool ReportRows::Set(int row, int column, const Text& text) {
  if (!Contains(row, column)) return false;
  m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] = BytesToText(text);
  return true;
}

const Text& ReportRows::Get(int row, int column) const {
  // One shared empty text, so a missing cell can still be returned by reference.
  static const Text kEmpty;
  if (!Contains(row, column)) return kEmpty;
  return m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

bool ReportRows::SetColour(int row, std::optional<std::uint32_t> rgb) {
  if (!Exists(row)) return false;
  m_rows[static_cast<std::size_t>(row)].colour = rgb;
  return true;
}

std::optional<std::uint32_t> ReportRows::Colour(int row) const {
  return Exists(row) ? m_rows[static_cast<std::size_t>(row)].colour : std::nullopt;
}

bool ReportRows::SetHidden(int row, bool hidden) {
  if (!Exists(row)) return false;
  m_rows[static_cast<std::size_t>(row)].hidden = hidden;
  return true;
}

bool ReportRows::Hidden(int row) const {
  return Exists(row) && m_rows[static_cast<std::size_t>(row)].hidden;
}

}  // namespace fernwick::runtime

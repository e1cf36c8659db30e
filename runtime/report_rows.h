// The rows of a report list, kept by both backends so that they number,
// fill, cut and read cells the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/text.h"

namespace fernwick::runtime {

class ReportRows {
 public:
  explicit ReportRows(std::size_t columns = 0) : m_columns(columns) {}

  int Count() const { return static_cast<int>(m_rows.size()); }
  int Columns() const { return static_cast<int>(m_columns); }
  bool Contains(int row, int column) const {
    return row >= 0 && row < Count() && column >= 0 && column < Columns();
  }

  // Appends a row whose first cells come from `cells` (extra ones are
  // dropped) and gives its index, counted from 0.
  int Append(const std::vector<Text>& cells);
  // Writes one cell; false, changing nothing, when the cell does not exist.
  bool Set(int row, int column, const Text& text);
  // A missing row or column reads as empty.
  const Text& Get(int row, int column) const;
  void Clear() { m_rows.clear(); }

  // A row's text colour (0xRRGGBB); nothing: the list's own. False, changing
  // nothing, when the row does not exist.
  bool SetColour(int row, std::optional<std::uint32_t> rgb);
  std::optional<std::uint32_t> Colour(int row) const;
  // A hidden row keeps its place, number and cells; it is only not shown.
  bool SetHidden(int row, bool hidden);
  bool Hidden(int row) const;

 private:
  struct Row {
    std::vector<Text> cells;  // m_columns of them
    std::optional<std::uint32_t> colour;
    bool hidden = false;
  };
  bool Exists(int row) const { return row >= 0 && row < Count(); }

  std::size_t m_columns;
  std::vector<Row> m_rows;
};

}  // namespace fernwick::runtime

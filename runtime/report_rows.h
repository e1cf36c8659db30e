// The rows of a report list, kept by both backends so that they number,
// fill, cut and read cells the same way.
#pragma once

#include <cstddef>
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

 private:
  std::size_t m_columns;
  std::vector<std::vector<Text>> m_rows;  // each holds m_columns cells
};

}  // namespace fernwick::runtime

// The report list of the Qt backend: a table model over the shared row store
// and the view that shows it.
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QTableView>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/form.h"
#include "runtime/report_rows.h"

namespace fernwick::runtime {

// The report list's rows: the exact GBK bytes, shown through the codec.
// Appended rows are in the store at once; the views hear of them when
// Announce() is called, so that many rows cost one notification.
class ReportModel final : public QAbstractTableModel {
 public:
  ReportModel(const std::vector<ColumnDescription>& columns, QObject* parent);

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Every row, also those the views have not been told of yet.
  const ReportRows& Rows() const { return m_rows; }
  int Append(const std::vector<Text>& cells);
  void Set(int row, int column, const Text& text);
  void SetColour(int row, std::optional<std::uint32_t> rgb);
  void SetHidden(int row, bool hidden) { m_rows.SetHidden(row, hidden); }
  void Clear();
  // Tells the views of the rows appended since the last time; false when
  // there were none.
  bool Announce();

 private:
  std::vector<ColumnDescription> m_columns;
  ReportRows m_rows;
  int m_announced = 0;  // the rows the views know of, the first of m_rows
};

// Grid lines, whole-row single selection, no sorting, no editing.
class ReportList final : public QTableView {
 public:
  ReportList(const ControlDescription& description, QWidget* parent);

  ReportModel& Model() const { return *m_model; }
  // Appends a row to the store; the view shows it by the next frame.
  int Append(const std::vector<Text>& cells);
  // Schedules a repaint of one row, when it is on screen; a row the view has
  // not heard of yet is shown with the other new rows.
  void UpdateRow(int row);
  // Hides a row of the store or shows it again.
  void SetHidden(int row, bool hidden);
  // The selected row, -1 for none.
  int SelectedRow() const;
  // Selects a row of the store, or nothing when there is no such row.
  void Select(int row);
  // Shows every appended row and brings the scroll range up to date now
  // instead of at the next frame.
  void Settle();

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  void Frame();
  // Tells the view of the appended rows and paints those on screen; false
  // when there were none.
  bool ShowNewRows();
  void UpdateRange();

  ReportModel* m_model;
  // Rows arrive one blocking call at a time, faster than frames: the view
  // hears of them and paints them once a frame, not once a row, and sets its
  // scroll range a few times a second.
  QTimer m_frame;
  QElapsedTimer m_rangeSet;
  bool m_rangeStale = false;  // rows were shown since the range was last set
};

}  // namespace fernwick::runtime

// The report list of the Qt backend: a table model over the shared row store
// and the view that shows it.
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QTimer>
#include <QtWidgets/QTableView>

#include <vector>

#include "runtime/form.h"
#include "runtime/report_rows.h"

namespace fernwick::runtime {

// The report list's rows: the exact GBK bytes, shown through the codec.
class ReportModel final : public QAbstractTableModel {
 public:
  ReportModel(const std::vector<ColumnDescription>& columns, QObject* parent);

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const ReportRows& Rows() const { return m_rows; }
  int Append(const std::vector<Text>& cells);
  void Set(int row, int column, const Text& text);
  void Clear();

 private:
  std::vector<ColumnDescription> m_columns;
  ReportRows m_rows;
};

// Grid lines, whole-row single selection, no sorting, no editing.
class ReportList final : public QTableView {
 public:
  ReportList(const ControlDescription& description, QWidget* parent);

  ReportModel& Model() const { return *m_model; }
  // Schedules a repaint of one row, when it is on screen.
  void UpdateRow(int row);
  // The selected row, -1 for none.
  int SelectedRow() const;
  // Brings the scroll range up to date now instead of at the next frame.
  void Settle();

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  ReportModel* m_model;
  // Rows arrive one blocking call at a time: the scroll range follows them
  // once a frame, not once a row.
  QTimer m_frame;
};

}  // namespace fernwick::runtime

#include "runtime/qt/report_list.h"

#include <QtWidgets/QHeaderView>

#include "runtime/qt/qt_runtime.h"

namespace fernwick::runtime {

ReportModel::ReportModel(const std::vector<ColumnDescription>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns), m_rows(columns.size()) {}

int ReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows.Count();
}

int ReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows.Columns();
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return ToQString(m_rows.Get(index.row(), index.column()));
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= m_rows.Columns())
    return {};
  return ToQString(m_columns[static_cast<std::size_t>(section)].title);
}

int ReportModel::Append(const std::vector<Text>& cells) {
  const int row = m_rows.Count();
  beginInsertRows({}, row, row);
  m_rows.Append(cells);
  endInsertRows();
  return row;
}

void ReportModel::Set(int row, int column, const Text& text) {
  if (!m_rows.Set(row, column, text)) return;
  const QModelIndex changed = index(row, column);
  Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void ReportModel::Clear() {
  beginResetModel();
  m_rows.Clear();
  endResetModel();
}

ReportList::ReportList(const ControlDescription& description, QWidget* parent)
    : QTableView(parent), m_model(new ReportModel(description.columns, this)) {
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setShowGrid(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (std::size_t i = 0; i < description.columns.size(); ++i)
    horizontalHeader()->resizeSection(static_cast<int>(i), description.columns[i].width);
  // A new row would otherwise lay out the view, set the scroll range (which
  // repaints the scroll bar) and repaint the whole view. Rows are appended one
  // at a time while a search runs, so only a new row that is on screen is
  // painted, and the range follows once a frame.
  m_frame.setSingleShot(true);
  m_frame.setInterval(16);
  connect(&m_frame, &QTimer::timeout, this, &ReportList::updateGeometries);
  QObject::disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this,
                      SLOT(rowCountChanged(int, int)));
  connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
          [this](int oldCount, int newCount) {
            if (newCount <= oldCount) {
              m_frame.stop();
              rowCountChanged(oldCount, newCount);
              return;
            }
            if (!m_frame.isActive()) m_frame.start();
            for (int row = oldCount; row < newCount; ++row) UpdateRow(row);
          });
}

void ReportList::Settle() {
  if (!m_frame.isActive()) return;
  m_frame.stop();
  updateGeometries();
}

void ReportList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // The scroll range must know every row before it can reach one.
  Settle();
  QTableView::scrollTo(index, hint);
}

void ReportList::UpdateRow(int row) {
  const QRect cell = visualRect(m_model->index(row, 0));
  if (cell.isValid() && cell.intersects(viewport()->rect()))
    viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
}

int ReportList::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace fernwick::runtime

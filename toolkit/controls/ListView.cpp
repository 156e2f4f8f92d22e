// The list view over Qt's tree view: the items live here in list order, a small model
// shows them, and a selection model that reports when a whole selection step is over
// lets every item's change be notified once, with its selected and focused state
// changed together, as the class library's list view reports them.
#include "toolkit/controls/ListView.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

#include <algorithm>

#include "toolkit/controls/CaptionCollation.h"
#include "toolkit/controls/ImageList.h"

// --- the model: one row per item the view has been told of -------------------------------

class TListView::Model final : public QAbstractListModel {
public:
    explicit Model(TListView& view) : m_view(view) {}

    // Qt sees m_announced rows, not every item: items added during an update stay outside the
    // model until announceRows inserts them.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_view.m_announced; }

    QVariant data(const QModelIndex& index, int role) const override {
        // Only column 0 of a known row has data; any other index gives an empty value for every
        // role.
        const TListItem* item = index.column() == 0 ? m_view.itemAt(index.row()) : nullptr;
        if (!item) return {};
        // The display, tool tip and editor all show the item's own text.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::EditRole) return item->m_text;
        if (role == Qt::DecorationRole && m_view.m_images) {
            // With no image list, or an image index outside it, the row has no decoration.
            const QIcon icon = m_view.m_images->Icon(item->m_imageIndex);
            if (!icon.isNull()) return icon;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return m_view.m_columnCaption;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        return m_view.m_readOnly ? flags : flags | Qt::ItemIsEditable;
    }

    // m_announced grows between begin and end, so rowCount already counts the new rows when Qt is
    // told of them.
    void insertRowsAtEnd(int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
        m_view.m_announced = last + 1;
        endInsertRows();
    }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    // Repaints one row for the one role that changed, such as the caption or the image.
    void rowChanged(int row, int role) {
        const QModelIndex at = index(row, 0);
        emit dataChanged(at, at, {role});
    }
    void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, 0); }

private:
    TListView& m_view;
};

// --- the selection model: collects the rows a selection step touches ---------------------

class TListView::Selection final : public QItemSelectionModel {
public:
    // Changes of the selection or the current item note their rows. Outside any step, for example
    // when Qt changes them from its own code, they are reported at once.
    Selection(QAbstractItemModel* model, TListView& view) : QItemSelectionModel(model), m_view(view) {
        connect(this, &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection& selected, const QItemSelection& deselected) {
                    note(deselected);
                    note(selected);
                    if (m_depth == 0) finish();
                });
        connect(this, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current, const QModelIndex& previous) {
                    note(previous);
                    note(current);
                    if (m_depth == 0) finish();
                });
    }

    // Each changing call runs as a step, so all the signals it emits are gathered and reported
    // once.
    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override {
        step([&] { QItemSelectionModel::setCurrentIndex(index, command); });
    }
    void select(const QModelIndex& index, SelectionFlags command) override {
        step([&] { QItemSelectionModel::select(index, command); });
    }
    void select(const QItemSelection& selection, SelectionFlags command) override {
        step([&] { QItemSelectionModel::select(selection, command); });
    }
    void clear() override {
        step([&] { QItemSelectionModel::clear(); });
    }
    void clearCurrentIndex() override {
        step([&] { QItemSelectionModel::clearCurrentIndex(); });
    }

    // One step of the user or the program: the changes are reported when the outermost
    // step is over, so an item that loses its selection and its focus hears of it once.
    template <typename F>
    void step(F&& change) {
        // The depth counts nested steps. An exception restores the depth and passes on without
        // reporting; the rows noted so far wait in m_rows for the next report.
        ++m_depth;
        try {
            change();
        } catch (...) {
            --m_depth;
            throw;
        }
        if (--m_depth == 0) finish();
    }

private:
    void note(const QItemSelection& selection) {
        for (const QItemSelectionRange& range : selection)
            for (int row = range.top(); row <= range.bottom(); ++row) m_rows.push_back(row);
    }
    void note(const QModelIndex& index) {
        if (index.isValid()) m_rows.push_back(index.row());
    }
    // The rows are taken out before reconciling, so changes that handlers make collect in a fresh
    // list. They are sorted and deduplicated: rows {5, 2, 5} reconcile as {2, 5}, so an item that
    // lost both its selection and its focus is checked once.
    void finish() {
        std::vector<int> rows;
        rows.swap(m_rows);
        if (rows.empty()) return;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        m_view.reconcile(rows);
    }

    TListView& m_view;
    int m_depth = 0;
    std::vector<int> m_rows;
};

// --- the caption editor: a line limited to the list's length ------------------------------

class TListView::Editor final : public QStyledItemDelegate {
public:
    explicit Editor(TListView& view) : QStyledItemDelegate(&view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A positive length limit caps the line editor; 0 or less leaves the editor's own limit.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_view.m_editMaxLength > 0)
            line->setMaxLength(m_view.m_editMaxLength);
        return editor;
    }

private:
    TListView& m_view;
};

// --- items ---------------------------------------------------------------------------------

void TListItem::SetCaption(const std::string& caption) {
    // An unchanged caption neither repaints nor re-sorts. A changed one drops the cached sort key
    // so AlphaSort computes it again.
    if (caption == m_caption) return;
    m_caption = caption;
    m_text = QString::fromStdString(caption);
    m_sortKey.reset();
    m_owner.captionChanged(*this);
}

// An unchanged image index tells the view nothing.
void TListItem::SetImageIndex(int index) {
    if (index == m_imageIndex) return;
    m_imageIndex = index;
    m_owner.imageChanged(*this);
}

void TListItem::SetSelected(bool selected) { m_owner.select(*this, selected); }

void TListItem::SetFocused(bool focused) { m_owner.focus(*this, focused); }

// An item of another view, or one no longer at its index, gives an invalid index and nothing
// scrolls. With partialOK, a row already partly in the viewport stays where it is.
void TListItem::MakeVisible(bool partialOK) {
    const QModelIndex index = m_owner.indexOf(*this);
    if (!index.isValid()) return;
    if (partialOK && m_owner.visualRect(index).intersects(m_owner.viewport()->rect())) return;
    m_owner.scrollTo(index, QAbstractItemView::EnsureVisible);
}

// The item collection forwards each call to its view.
int TListItems::Count() const { return m_owner.count(); }
TListItem* TListItems::operator[](int index) const { return m_owner.itemAt(index); }
TListItem* TListItems::Add() { return m_owner.add(); }
void TListItems::Clear() { m_owner.clear(); }
void TListItems::BeginUpdate() { m_owner.beginUpdate(); }
void TListItems::EndUpdate() { m_owner.endUpdate(); }

// --- the view ------------------------------------------------------------------------------

TListView::TListView(QWidget* parent)
    : QTreeView(parent), m_itemsFacade(*this), m_model(std::make_unique<Model>(*this)) {
    setModel(m_model.get());
    // The view owns its selection model from here on; the default one goes with it.
    QItemSelectionModel* standard = selectionModel();
    m_selection = new Selection(m_model.get(), *this);
    m_selection->setParent(this);
    setSelectionModel(m_selection);
    // The default selection model is deleted only after the view has been moved onto m_selection.
    delete standard;

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    // Nothing opens an editor until SetReadOnly(false) sets the triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No horizontal scroll bar; applyColumnWidth keeps the one column within the viewport instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new Editor(*this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    // A header click only reports its section; the view never sorts by itself (sorting is off),
    // only through SetSortType and AlphaSort.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnColumnClick) OnColumnClick(section);
    });
}

// m_quiet is set first, so selection changes reported while the model goes stop in reconcile
// without reaching OnChange.
TListView::~TListView() {
    // The view lets go of the model and the selection before they go.
    m_quiet = true;
    setModel(nullptr);
    delete m_selection;
    m_selection = nullptr;
}

QSize TListView::sizeHint() const {
    // A designed minimum size, when set, is the preferred size; otherwise Qt's own is used.
    const QSize designed = minimumSize();
    return designed.isEmpty() ? QTreeView::sizeHint() : designed;
}

void TListView::SetColumnCaption(const std::string& caption) {
    m_columnCaption = QString::fromStdString(caption);
    m_model->headerChanged();
}

void TListView::SetColumnWidth(int width) {
    m_columnWidth = width;
    applyColumnWidth();
}

void TListView::applyColumnWidth() {
    // The stored width is clamped to the viewport: 300 in a 250-pixel viewport shows as 250, and a
    // negative width as 0. It is applied again on each resize and after an update.
    const int shown = std::max(0, std::min(m_columnWidth, viewport()->width()));
    header()->resizeSection(0, shown);
}

void TListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    applyColumnWidth();
}

void TListView::SetMultiSelect(bool multiSelect) {
    m_multiSelect = multiSelect;
    // One item at a time, or the extended mode with Shift and Ctrl.
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListView::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // When editable, the edit key or a click on an already selected item opens the editor.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

// An item of another view, or a stale one, opens nothing. QTreeView::edit(index) calls the
// overridden edit below with every trigger, so OnEditing is still asked.
void TListView::EditCaption(TListItem& item) {
    const QModelIndex index = indexOf(item);
    if (!index.isValid()) return;
    scrollTo(index);
    QTreeView::edit(index);
}

bool TListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A click on a selected item only arms a timer (a double click may follow); the editor
    // opens when the timer asks again with every trigger.
    const bool opening = !m_readOnly && !m_editing && index.isValid() && trigger != SelectedClicked &&
                         (trigger == AllEditTriggers || (editTriggers() & trigger) != 0);
    // OnEditing is asked only when an editor would open, and may refuse by clearing allowEdit; any
    // other call goes to Qt unchanged.
    TListItem* item = opening ? itemAt(index.row()) : nullptr;
    if (item && OnEditing) {
        bool allowEdit = true;
        OnEditing(item, allowEdit);
        if (!allowEdit) return false;
    }
    const bool started = QTreeView::edit(index, trigger, event);
    // The item is remembered only when Qt actually entered editing. The generation taken here
    // shows later whether the list was refilled meanwhile.
    if (item && started && state() == EditingState) {
        m_editing = item;
        m_editingGeneration = m_generation;
        m_editedText.reset();
    }
    return started;
}

// The base commit is not called: the model gets no data here, and the text waits in m_editedText
// for closeEditor.
void TListView::commitData(QWidget* editor) {
    // The text is taken when the editor closes, outside the delegate's commit: the
    // caption's change sorts the list, which must not happen under the editor's feet.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) m_editedText = line->text().toStdString();
}

// The editing state is taken and cleared before Qt closes the editor, so a handler may start a new
// edit. An editor closed without a commit, as by Escape, has no text and only ends the editing.
void TListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    TListItem* item = m_editing;
    const std::optional<std::string> text = std::move(m_editedText);
    const bool sameList = m_editingGeneration == m_generation;
    m_editing = nullptr;
    m_editedText.reset();
    QTreeView::closeEditor(editor, hint);
    // A list refilled during the edit has already been told by forgetEditor, which cleared
    // m_editing; it gets neither OnEdited nor a second OnEditingEnded.
    if (!item || !sameList) return;
    if (text) {
        std::string caption = *text;
        // OnEdited may change the caption through the reference. Typing "Foo" with a handler that
        // appends " 2" stores "Foo 2".
        if (OnEdited) OnEdited(item, caption);
        // The handler may have refilled the list; the item is then gone.
        if (m_editingGeneration == m_generation) item->SetCaption(caption);
    }
    if (OnEditingEnded) OnEditingEnded();
}

// Ends the edit without a commit. OnEditingEnded is still raised, and closeEditor later finds no
// item and raises it no more.
void TListView::forgetEditor() {
    // Refilling or sorting the rows takes the editor away without closing it.
    if (!m_editing) return;
    m_editing = nullptr;
    m_editedText.reset();
    if (OnEditingEnded) OnEditingEnded();
}

void TListView::SetSortType(TSortType sortType) {
    m_sortType = sortType;
    // Inside an update nothing sorts here; endUpdate sorts only if an add or a caption change
    // marked a sort pending.
    if (sortType == stText && m_updateDepth == 0) AlphaSort();
}

// A null list is allowed and shows no images, since data() checks it first.
void TListView::SetSmallImages(const TImageList* images) {
    m_images = images;
    if (images) setIconSize(images->ImageSize());
    viewport()->update();
}

// Gives null for any index outside the list.
TListItem* TListView::itemAt(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

// The new item takes the last index. Inside an update it is neither shown nor sorted yet. Outside
// one it is announced at once and, in text order, sorted, so its index may then differ.
TListItem* TListView::add() {
    auto item = std::unique_ptr<TListItem>(new TListItem(*this));
    item->m_index = count();
    TListItem* added = item.get();
    m_items.push_back(std::move(item));
    if (m_updateDepth > 0) {
        m_sortPending = true;
        return added;
    }
    announceRows();
    if (m_sortType == stText) AlphaSort();
    return added;
}

// The editor is dropped first. The new generation makes a pending editor close, and a reconcile
// loop still running in a handler, stop. m_quiet keeps the reset's selection changes from reaching
// OnChange for items being destroyed.
void TListView::clear() {
    forgetEditor();
    m_quiet = true;
    ++m_generation;
    m_model->beginReset();
    m_items.clear();
    m_announced = 0;
    m_sortPending = false;
    m_model->endReset();
    m_quiet = false;
}

// Updates nest; only the outermost one turns painting off.
void TListView::beginUpdate() {
    if (m_updateDepth++ == 0) setUpdatesEnabled(false);
}

// An endUpdate without a matching begin is ignored. Only the outermost end sorts a pending change
// (AlphaSort also announces), announces new rows otherwise, and paints again.
void TListView::endUpdate() {
    if (m_updateDepth == 0 || --m_updateDepth > 0) return;
    if (m_sortPending && m_sortType == stText)
        AlphaSort();
    else
        announceRows();
    m_sortPending = false;
    setUpdatesEnabled(true);
    applyColumnWidth();
    viewport()->update();
}

// Announces every item from the first unannounced one to the last in one insertion.
void TListView::announceRows() {
    if (m_announced < count()) m_model->insertRowsAtEnd(m_announced, count() - 1);
}

// An item of another view, or one whose index no longer holds it, gets an invalid index. Pending
// rows are announced first, so an item added during an update still gets a valid index.
QModelIndex TListView::indexOf(const TListItem& item) {
    if (&item.m_owner != this || itemAt(item.m_index) != &item) return {};
    announceRows();
    return m_model->index(item.m_index, 0);
}

// Goes through the selection model's override, so the change is reported as one step. In single
// selection ClearAndSelect drops any other item's selection.
void TListView::select(TListItem& item, bool selected) {
    const QModelIndex index = indexOf(item);
    if (!index.isValid()) return;
    if (selected && !m_multiSelect)
        m_selection->select(index, QItemSelectionModel::ClearAndSelect);
    else
        m_selection->select(index, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// Unfocusing touches the current item only when it is this one.
void TListView::focus(TListItem& item, bool focused) {
    const QModelIndex index = indexOf(item);
    if (!index.isValid()) return;
    if (focused)
        m_selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else if (m_selection->currentIndex() == index)
        m_selection->clearCurrentIndex();
}

// Only an announced row is repainted. In text order the list sorts at once, or after the update.
void TListView::captionChanged(TListItem& item) {
    if (item.m_index < m_announced) m_model->rowChanged(item.m_index, Qt::DisplayRole);
    if (m_sortType != stText) return;
    if (m_updateDepth > 0)
        m_sortPending = true;
    else
        AlphaSort();
}

void TListView::imageChanged(TListItem& item) {
    if (item.m_index < m_announced) m_model->rowChanged(item.m_index, Qt::DecorationRole);
}

// Compares Qt's state of each touched row with the item's stored flags and stores the new ones
// before any handler runs. A click from row 2 to row 4 makes item 2 lost and item 4 gained, and
// OnChange hears item 2 first.
void TListView::reconcile(const std::vector<int>& rows) {
    if (m_quiet) return;
    const QModelIndex current = m_selection->currentIndex();
    // Items that only lost state are told first, as when a click moves the selection from
    // one item to another.
    std::vector<TListItem*> lost;
    std::vector<TListItem*> gained;
    for (int row : rows) {
        TListItem* item = itemAt(row);
        // Rows not yet announced, or beyond the items, are skipped.
        if (!item || row >= m_announced) continue;
        const bool selected = m_selection->isSelected(m_model->index(row, 0));
        const bool focused = current.isValid() && current.row() == row;
        if (selected == item->m_selected && focused == item->m_focused) continue;
        // Gaining either state counts as gained, even if the other state was lost at the same
        // time.
        const bool gainedSomething = (selected && !item->m_selected) || (focused && !item->m_focused);
        item->m_selected = selected;
        item->m_focused = focused;
        (gainedSomething ? gained : lost).push_back(item);
    }
    if (!OnChange) return;
    const std::uint64_t generation = m_generation;
    for (const auto* group : {&lost, &gained}) {
        for (TListItem* item : *group) {
            if (m_generation != generation) return;   // the list was emptied by a handler
            OnChange(item, ctState);
        }
    }
}

// Rebuilds Qt's selection from the items' stored flags after a reset, in runs of adjacent rows:
// selected rows 1, 2, 3 and 6 become ranges 1-3 and 6-6. The loop goes one past the end, where
// itemAt gives null, to close the last run. m_quiet keeps this from reconciling.
void TListView::restoreSelection() {
    m_quiet = true;
    QItemSelection selection;
    int runStart = -1;
    TListItem* focused = nullptr;
    for (int row = 0; row <= count(); ++row) {
        const TListItem* item = itemAt(row);
        const bool selected = item && item->m_selected;
        if (selected && runStart < 0) runStart = row;
        if (!selected && runStart >= 0) {
            selection.select(m_model->index(runStart, 0), m_model->index(row - 1, 0));
            runStart = -1;
        }
        // The last item stored as focused becomes the current one.
        if (item && item->m_focused) focused = itemAt(row);
    }
    if (!selection.isEmpty()) m_selection->select(selection, QItemSelectionModel::Select);
    if (focused) m_selection->setCurrentIndex(m_model->index(focused->m_index, 0), QItemSelectionModel::NoUpdate);
    m_quiet = false;
}

// The first item in list order whose stored flag says selected, or null.
TListItem* TListView::Selected() const {
    for (const auto& item : m_items)
        if (item->m_selected) return item.get();
    return nullptr;
}

int TListView::SelCount() const {
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const auto& item) { return item->m_selected; }));
}

// Read from Qt's current index, not from the stored flags.
TListItem* TListView::ItemFocused() const {
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? itemAt(current.row()) : nullptr;
}

// Clearing goes through the overridden select, so every deselection is reported in one step.
void TListView::ClearSelection() {
    m_selection->select(QItemSelection(), QItemSelectionModel::Clear);
}

// The search starts after startIndex, or at it when inclusive, from 0 for a negative start. With
// wrap it goes on from 0 up to that start: with five items, start 2 and not inclusive, it tries 3,
// 4, 0, 1, 2. A partial match is a case-blind prefix; a whole match uses SameCaption.
TListItem* TListView::FindCaption(int startIndex, const std::string& value, bool partial, bool inclusive,
                                  bool wrap) const {
    const QString wanted = QString::fromStdString(value);
    auto matches = [&](const TListItem& item) {
        return partial ? item.m_text.startsWith(wanted, Qt::CaseInsensitive) : SameCaption(item.m_text, wanted);
    };
    const int first = std::max(0, inclusive ? startIndex : startIndex + 1);
    for (int i = first; i < count(); ++i)
        if (matches(*m_items[static_cast<std::size_t>(i)])) return m_items[static_cast<std::size_t>(i)].get();
    if (wrap)
        for (int i = 0; i < std::min(first, count()); ++i)
            if (matches(*m_items[static_cast<std::size_t>(i)])) return m_items[static_cast<std::size_t>(i)].get();
    return nullptr;
}

void TListView::AlphaSort() {
    // Sort keys are computed only for items whose caption changed since the last sort.
    for (const auto& item : m_items)
        if (!item->m_sortKey) item->m_sortKey = CaptionSortKey(item->m_text);
    // Ties under the collation fall back to the exact text, as CompareCaptions orders them.
    auto before = [](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
        const int order = a->m_sortKey->compare(*b->m_sortKey);
        if (order != 0) return order < 0;
        return a->m_text.compare(b->m_text, Qt::CaseSensitive) < 0;
    };
    m_sortPending = false;
    // An already sorted list only announces its new rows; the model is not reset, and the
    // selection and any editor stay.
    if (std::is_sorted(m_items.begin(), m_items.end(), before)) {
        announceRows();
        return;
    }
    // A real reorder resets the model, so the editor is dropped and selection changes are kept
    // quiet.
    forgetEditor();
    m_quiet = true;
    m_model->beginReset();
    std::stable_sort(m_items.begin(), m_items.end(), before);
    // The stored indexes are renumbered to the new order, which indexOf and itemAt rely on.
    for (int i = 0; i < count(); ++i) m_items[static_cast<std::size_t>(i)]->m_index = i;
    m_announced = count();
    m_model->endReset();
    m_quiet = false;
    // The reset cleared Qt's selection; it is rebuilt from the items' flags.
    restoreSelection();
}

void TListView::mousePressEvent(QMouseEvent* event) {
    // One press may deselect, select and move the current item; as one step, each item is told
    // once.
    m_selection->step([&] { QTreeView::mousePressEvent(event); });
}

void TListView::mouseMoveEvent(QMouseEvent* event) {
    m_selection->step([&] { QTreeView::mouseMoveEvent(event); });
}

void TListView::mouseReleaseEvent(QMouseEvent* event) {
    m_selection->step([&] { QTreeView::mouseReleaseEvent(event); });
}

void TListView::keyPressEvent(QKeyEvent* event) {
    // OnKeyDown sees every key before Qt acts on it, including keys Qt then uses to move the
    // selection.
    if (OnKeyDown) OnKeyDown(event->key(), event->modifiers());
    m_selection->step([&] { QTreeView::keyPressEvent(event); });
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_selection->step([&] { QTreeView::mouseDoubleClickEvent(event); });
    // The double click's selection is reported before OnDblClick runs, so the handler sees it.
    if (OnDblClick) OnDblClick();
}

void TListView::contextMenuEvent(QContextMenuEvent* event) {
    // Without a popup menu Qt's own handling runs; with one, the menu opens at the pointer
    // instead.
    if (!m_popupMenu) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    m_popupMenu->exec(event->globalPos());
}

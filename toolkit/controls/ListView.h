// TListView: the class library's list view in report style, as the configuration
// program's lists use it: items with a caption, an image and the catalogue number they
// stand for, kept in caption order; single or multiple selection with one focused item;
// one change notification per item whose selected or focused state changed (the items
// that lost their state first), whether the user or the program changed it; an update
// bracket inside which items are added without redrawing or sorting; and, unless its
// captions are read-only, editing a caption in place (F2, a click on a selected item, or
// the program's EditCaption).
#pragma once

#include <QCollatorSortKey>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TImageList;
class TListView;
class QMenu;

// What changed about an item. The lists report only changes of state.
enum TItemChange { ctState };
enum TSortType { stNone, stText };

class TListItem {
public:
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    const std::string& Caption() const { return m_caption; }
    // The list is sorted again when it keeps caption order and no update bracket is open.
    void SetCaption(const std::string& caption);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // The number the item stands for (a catalogue position); it survives every sort.
    std::int32_t Data() const { return m_data; }
    void SetData(std::int32_t data) { m_data = data; }
    // Position in the list, 0 first.
    int Index() const { return m_index; }

    bool Selected() const { return m_selected; }
    // In a single-selection list, selecting an item deselects the one selected before.
    void SetSelected(bool selected);
    bool Focused() const { return m_focused; }
    void SetFocused(bool focused);
    // Scrolls the item into view (wholly unless partialOK).
    void MakeVisible(bool partialOK);

    TListView& ListView() const { return m_owner; }

private:
    friend class TListView;
    explicit TListItem(TListView& owner) : m_owner(owner) {}

    TListView& m_owner;
    std::string m_caption;
    QString m_text;                               // the caption as the view shows it
    std::optional<QCollatorSortKey> m_sortKey;    // made when first sorted
    int m_imageIndex = -1;
    std::int32_t m_data = 0;
    int m_index = 0;
    bool m_selected = false;
    bool m_focused = false;
};

// The items of one list view, in list order.
class TListItems {
public:
    explicit TListItems(TListView& owner) : m_owner(owner) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    int Count() const;
    // The item at index; nullptr outside the list.
    TListItem* operator[](int index) const;
    // A new item at the end (sorted in at once unless an update bracket is open).
    TListItem* Add();
    // Removes every item without change notifications.
    void Clear();
    // The update bracket: brackets nest; the outermost end shows the items added inside
    // it and sorts them when the list keeps caption order.
    void BeginUpdate();
    void EndUpdate();

private:
    TListView& m_owner;
};

class TListView : public QTreeView {
public:
    explicit TListView(QWidget* parent = nullptr);
    ~TListView() override;
    TListView(const TListView&) = delete;
    TListView& operator=(const TListView&) = delete;

    TListItems& Items() { return m_itemsFacade; }
    const TListItems& Items() const { return m_itemsFacade; }

    // The one column of the report view.
    void SetColumnCaption(const std::string& caption);
    int ColumnWidth() const { return m_columnWidth; }
    // The column takes this width, but never more than the list shows.
    void SetColumnWidth(int width);
    // The whole control's width, frame and scroll bar included.
    int Width() const { return width(); }

    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect);
    TSortType SortType() const { return m_sortType; }
    void SetSortType(TSortType sortType);
    void SetSmallImages(const TImageList* images);
    // Shown on a right click (the item under the pointer is selected first).
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }

    // Captions are read-only until set otherwise; an editable list starts its editor on
    // F2 and on a click on an item already selected.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // The most characters the caption editor takes (0: no limit).
    void SetEditMaxLength(int characters) { m_editMaxLength = characters; }
    // Starts the caption editor on item (nothing in a read-only list).
    void EditCaption(TListItem& item);
    bool IsEditing() const { return m_editing != nullptr; }

    // The first selected item in list order; nullptr when none is selected.
    TListItem* Selected() const;
    int SelCount() const;
    TListItem* ItemFocused() const;
    // Deselects every item.
    void ClearSelection();
    // The first item from startIndex (inclusive or after it) whose caption equals value
    // (or begins with it, when partial) without regard to letter case; with wrap the search
    // goes on from the top. nullptr when none.
    TListItem* FindCaption(int startIndex, const std::string& value, bool partial, bool inclusive, bool wrap) const;
    // Sorts the items by caption with the captions' collation (stable for equal captions).
    void AlphaSort();

    // The size the list was designed with (its minimum size) when it has one.
    QSize sizeHint() const override;

    std::function<void(TListItem* item, TItemChange change)> OnChange;
    std::function<void()> OnDblClick;
    std::function<void(int column)> OnColumnClick;
    // A key pressed while the list has the focus (not while its caption editor has it),
    // before the list's own handling of it.
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // The editor is about to start on item; clearing allowEdit keeps it closed.
    std::function<void(TListItem* item, bool& allowEdit)> OnEditing;
    // The editor was closed with text (Enter, or the focus moving away): the handler may
    // change text; the item's caption then becomes text.
    std::function<void(TListItem* item, std::string& text)> OnEdited;
    // The editor has closed, whether its text was taken or not (Escape).
    std::function<void()> OnEditingEnded;

protected:
    // Each press, move, release and key is one selection step.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class Model;
    class Selection;
    class Editor;
    friend class TListItem;
    friend class TListItems;

    int count() const { return static_cast<int>(m_items.size()); }
    TListItem* itemAt(int index) const;
    TListItem* add();
    void clear();
    void beginUpdate();
    void endUpdate();
    // Tells the model about items added since it last heard.
    void announceRows();
    QModelIndex indexOf(const TListItem& item);
    void select(TListItem& item, bool selected);
    void focus(TListItem& item, bool focused);
    void captionChanged(TListItem& item);
    void imageChanged(TListItem& item);
    // Brings the items' state in line with the selection model and notifies the changes.
    void reconcile(const std::vector<int>& rows);
    // Puts the items' selected and focused state back into a fresh selection model.
    void restoreSelection();
    void applyColumnWidth();
    // The editor went with the rows it stood on: the edit ends without its text.
    void forgetEditor();

    TListItems m_itemsFacade;
    std::vector<std::unique_ptr<TListItem>> m_items;
    std::unique_ptr<Model> m_model;
    Selection* m_selection = nullptr;   // owned by the view
    const TImageList* m_images = nullptr;
    QMenu* m_popupMenu = nullptr;
    bool m_readOnly = true;
    int m_editMaxLength = 0;
    TListItem* m_editing = nullptr;             // the item whose caption is being edited
    std::uint64_t m_editingGeneration = 0;
    std::optional<std::string> m_editedText;    // what the editor held when it was committed
    QString m_columnCaption;
    int m_columnWidth = 50;
    bool m_multiSelect = false;
    TSortType m_sortType = stNone;
    int m_updateDepth = 0;
    bool m_sortPending = false;
    int m_announced = 0;          // rows the model has been told of
    bool m_quiet = false;         // restoring state: no notifications
    std::uint64_t m_generation = 0;   // counts clears: notifications stop when the list was emptied
};

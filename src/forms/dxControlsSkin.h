#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class TGridTableView;

// Chains a handler to a view's look-and-feel slot: when the program's look changes, the view's
// previous handler runs, then ChangedEvent. The previous handler is put back when this goes.
class TdxControlsSkin : public QObject
{
    Q_OBJECT

public:
    using TChangedEvent = std::function<void(TGridTableView*)>;

    // receiver: ChangedEvent is called only while it lives (null: always).
    TdxControlsSkin(TGridTableView* GridView, TChangedEvent ChangedEvent, QObject* receiver = nullptr);
    ~TdxControlsSkin() override;

private:
    QPointer<TGridTableView> FGridView;
    std::function<void(TGridTableView*)> FPrevLookAndFeelChanged;
    TChangedEvent FLookAndFeelChanged;
    QPointer<QObject> FReceiver;
    bool FTemReceiver;
};

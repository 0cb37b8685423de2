#pragma once

#include <QObject>
#include <functional>

// Replaces the program's activation handler (called when the program becomes the active one)
// while it lives; on destruction the handler it replaced is back.
class TApplicationHelper : public QObject
{
    Q_OBJECT
public:
    using THandler = std::function<void()>;

    explicit TApplicationHelper(QObject* AOwner = nullptr);
    ~TApplicationHelper() override;

    void SetOnActivate(THandler handler);

    // The handler in force (empty when none).
    static THandler OnActivate();
    // Runs the handler in force; the application's state change calls it.
    static void Activate();

private:
    bool FInstalled = false;
    THandler FOnActivateOld;
};

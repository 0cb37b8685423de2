#pragma once

#include "shell/NonVisualModule.h"

// Opens a page of the web application, already logged in.
class TLinkModule : public TNonVisualModule
{
public:
    // The page's path inside the web application ("quotes").
    QString URL() const { return FURL; }
    void SetURL(const QString& value) { FURL = value; }

    // A one-time login link to the page, opened in the browser.
    void Execute() override;

private:
    QString FURL;
};

#pragma once

#include <QCoroTask>
#include <QUrl>

namespace orvet {

// Opens addresses in the user's default web browser.
class Browser
{
public:
    virtual ~Browser();
    // True when the platform reports that it opened the address.
    virtual QCoro::Task<bool> openUrl(QUrl url);
};

} // namespace orvet

#pragma once

#include "views/shell/appsection.h"
#include "views/shell/route.h"

#include <optional>

class ContentView;
class QDialog;
class ShellPage;

// Which page each section and each route shows, and which sheet each menu
// command opens. The content view calls these and owns what they make.
namespace shellpages {

// The root page of a section; none is the welcome page.
ShellPage *makeSectionPage(std::optional<AppSection> section, ContentView &content);
// The page a route on the navigation path shows.
ShellPage *makeRoutePage(const Route &route, ContentView &content);
// The add form in add mode, and the photo inbox sheet.
QDialog *makeAddSheet(ContentView &content);
QDialog *makeInboxSheet(ContentView &content);

// A page with the given title and nothing under it, shown by a section or
// route whose page is not built yet.
ShellPage *makeEmptyPage(const QString &title, const QString &objectName);

} // namespace shellpages

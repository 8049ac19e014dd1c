#pragma once

#include "views/shell/appsection.h"
#include "views/shell/shellpage.h"

#include <QWidget>

class PageHost;
class GlassButton;
class QHBoxLayout;
class QVBoxLayout;
class TextBlock;
class WelcomeBanner;

// The welcome page: the banner, the mark and name, a greeting that counts
// the closet, and four numbered steps that each lead to a section.
class WelcomeView : public ShellPage
{
    Q_OBJECT
public:
    explicit WelcomeView(PageHost &host, QWidget *parent = nullptr);

    WelcomeBanner *banner() const { return m_banner; }

    // The first step's add button.
    QWidget *openingControl() const override;

private:
    QWidget *buildCanvas();
    QHBoxLayout *buildHeader(QWidget *body);
    QVBoxLayout *buildIntro(QWidget *body);
    QList<QWidget *> buildAddActions();
    QVBoxLayout *buildSteps(QWidget *body);
    void syncCounts();

    PageHost &m_host;
    WelcomeBanner *m_banner = nullptr;
    TextBlock *m_greeting = nullptr;
    GlassButton *m_add = nullptr;
    GlassButton *m_openCloset = nullptr;
};

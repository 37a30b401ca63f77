#pragma once

#include "event/Notices.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QLabel;
class QUrl;
class QWidget;

namespace qib {

// The help: German HTML pages in the folder hilfe/ next to the program, or in the installed data
// folder (index.htm and one page per topic), opened in the default browser. Help "can be shown"
// when that folder is there; a page that no browser opens is named in a notice instead.
//
// Every help link of every window is a QLabel whose href is a topic, such as
// <a href="ziel_password.htm">Hilfe</a>; verweis_verbinden() routes it here.
class Hilfe final {
public:
    Hilfe();
    Hilfe(const Hilfe&) = delete;
    Hilfe& operator=(const Hilfe&) = delete;

    // The help folder, ending with "/". Tests point it elsewhere.
    QByteArray Ordner;
    // Opens an address with the default handler; tests record instead.
    std::function<bool(const QUrl&)> Oeffnen;
    // Shows a notice of the given kind (the notices window); without it nothing is said.
    std::function<void(const QByteArray& text, HinweisArt kind)> Melden;

    // Where the question offers to get the help from.
    static constexpr char Downloadseite[] = "https://www.example.org/qibarchiver/download/";

    bool verfuegbar() const;
    // A help link: opens the topic's page; does nothing when no help can be shown, or when the
    // topic is not a plain page name of the help folder.
    void thema(const QByteArray& topic) const;
    // The toolbar's help: the contents page, or, when no help can be shown, the question
    // whether the browser shall open the download page.
    void inhalt(QWidget* eltern) const;
    // Routes the label's links to thema(); labels that open their links themselves (web
    // addresses) are left alone.
    void verweis_verbinden(QLabel* verweis) const;
    // F1 in the window opens the topic of its help link that is visible at that moment (the
    // current page's), else the contents.
    void taste_f1(QWidget* fenster) const;
    // The topic of the first visible help link in the window; empty when there is none.
    static QByteArray sichtbares_thema(const QWidget* fenster);

    // The notice when no browser opened a page.
    static QByteArray nicht_geoeffnet(const QByteArray& datei);

    // The question, with its two carriage returns between the paragraphs.
    static const QString& Frage();

private:
    void seite_oeffnen(const QByteArray& seite) const;
};

} // namespace qib

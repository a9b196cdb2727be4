#pragma once

#include <QWidget>
#include <initializer_list>
#include <utility>

class QGridLayout;
class QLabel;

// The strip above a chart's grid that shows the details of the selected cell: captions and named labels
// (named for the layout file and the tests) in rows and columns, each label set from its text at once.
class DetailsPanel : public QWidget
{
public:
    DetailsPanel();

    QGridLayout &lines() const { return *m_lines; }
    // A label at a row and column of the strip, across `columns` columns; unnamed for a fixed caption.
    QLabel *add(int row, int column, const QString &name, const QString &text = {}, int columns = 1);

    static void setTexts(std::initializer_list<std::pair<QLabel *, const QString *>> texts);

private:
    QGridLayout *m_lines;
};

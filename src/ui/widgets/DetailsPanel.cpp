/*
 * Builds a strip of labels on a grid layout that belongs to the panel, and refills several labels
 * in one call.
 */
#include "ui/widgets/DetailsPanel.h"

#include <QGridLayout>
#include <QLabel>

DetailsPanel::DetailsPanel()
    : m_lines(new QGridLayout(this))
{
    setObjectName(QStringLiteral("pnlCrossingDetails"));
}

QLabel *DetailsPanel::add(int row, int column, const QString &name, const QString &text, int columns)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    // The layout makes the panel the label's parent, so the panel deletes it.
    m_lines->addWidget(label, row, column, 1, columns);
    return label;
}

void DetailsPanel::setTexts(std::initializer_list<std::pair<QLabel *, const QString *>> texts)
{
    for (const auto &[label, text] : texts)
        label->setText(*text);
}

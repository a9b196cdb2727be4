#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The texts of the cars' past stops in the pit windows' table, kept from one pass to the next: in a long race
// every car has made dozens of stops, and a pass formats only a stop that is new or changed since.
class PitStopTexts
{
    struct Kept;

public:
    // What every stop's texts are written with; texts kept in another form are dropped.
    struct Form
    {
        bool stintLength = true; // "Include Stint length"
        bool minutes = true;     // pit times as minutes and seconds
        int decimals = 3;
        int ticksPerMs = 1;

        bool operator==(const Form &) const = default;
    };

    // A stop's lap cell ("61(31)", or "61" without the stint length) and pit time cell.
    struct Texts
    {
        QString lap;
        QString time;
    };

    // The kept texts of one car's stops, for one pass over them.
    class Car
    {
    public:
        // The texts of stop `index`: the kept ones while the stop still ends its stint of `stint` laps at
        // `lap` with the same time, otherwise formatted again and kept.
        const Texts &stop(int index, int lap, int stint, qint64 ticks);

    private:
        friend class PitStopTexts;
        Car(QList<Kept> &stops, const Form &form)
            : m_stops(stops)
            , m_form(form)
        {
        }

        QList<Kept> &m_stops;
        const Form &m_form;
    };

    void setForm(const Form &form);
    // Valid until the next call.
    Car car(const QString &number) { return Car(m_cars[number], m_form); }

private:
    struct Kept
    {
        int lap = -1;
        int stint = 0;
        qint64 ticks = 0;
        Texts texts;
    };

    Form m_form;
    QHash<QString, QList<Kept>> m_cars;
};

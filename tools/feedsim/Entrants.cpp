/*
 * Makes up the entry list of a simulated race. makeEntrants() draws distinct car numbers, fills
 * the classes from carClasses() in order of their shares, gives each car its details and pace, and
 * then sorts the cars into a grid. All draws come from the caller's generator, one after the
 * other, so a draw added or moved shifts the values of those after it.
 */
#include "feedsim/Entrants.h"

#include "feedsim/Random.h"

#include <algorithm>

namespace feedsim {

namespace {

const char *const FirstNames[] = {"Alden",  "Brina",   "Casper", "Dario",    "Elin",  "Fenton", "Greer",
                                  "Hollis", "Ines",    "Jory",   "Kasimir",  "Liesl", "Marek",  "Nadia",
                                  "Orrin",  "Petra",   "Quill",  "Rosalind", "Soren", "Tamsin", "Ulric",
                                  "Vesna",  "Wendell", "Xavi",   "Yara",     "Zeno",  "Anouk",  "Bastian",
                                  "Cosima", "Dorian",  "Esme",   "Florin"};
const char *const LastNames[] = {
    "Abernathy", "Brightwell", "Castellan", "Dunmore",   "Everly",    "Falkner",   "Galloway",  "Hartigan",
    "Iverson",   "Jessop",     "Kettering", "Lindqvist", "Marchetti", "Northcott", "Okafor",    "Pemberton",
    "Quarry",    "Rasmussen",  "Sandoval",  "Thornbury", "Underhill", "Vasquez",   "Whitlock",  "Yardley",
    "Zielinski", "Ashdown",    "Blackwood", "Carrow",    "Delacroix", "Ellery",    "Fairbanks", "Grantham",
    "Holloway",  "Ingram",     "Jardine",   "Kowalczyk"};
const char *const Teams[] = {"Harbour Motorsport",  "Redline Racing",     "Cobalt Engineering",
                             "Summit Racing Group", "Ironbark Autosport", "Meridian Racing",
                             "Blue Heron Racing",   "Tallow & Finch",     "Northgate Competition",
                             "Vireo Racing",        "Quarry Lane Racing", "Sable Motorsport"};
const char *const Towns[] = {"Springfield", "Riverton", "Fairview", "Lakeside",  "Brookhaven", "Millbrook",
                             "Cedar Falls", "Oakridge", "Ashford",  "Kingsport", "Westfield",  "Harlow"};
const char *const Nations[] = {"USA", "CAN", "GBR", "NZL", "BRA", "NED", "SWE", "MEX"};
const char *const Sponsors[] = {"Kestrel Tools", "Lumen Energy", "Granite Insurance", "Polar Freight",
                                "Tarn Coffee",   "Vela Systems", "Orchard Foods",     "Beacon Bank"};

// The template takes the list's length from its type, so a list can grow without a count to keep
// in step.
template <typename T, int N> QByteArray pick(const T (&list)[N], Random &random)
{
    return list[random.range(0, N - 1)];
}

} // namespace

// The shares of a list add up to 1. The offsets are smaller on an oval, which keeps the classes
// closer together there.
QList<CarClass> carClasses(bool oval)
{
    if (oval)
        return {{"PRO", 0.7, 0.0}, {"PRO-AM", 0.2, 0.006}, {"AM", 0.1, 0.012}};
    return {{"PRO", 0.45, 0.0}, {"PRO-AM", 0.3, 0.018}, {"AM", 0.25, 0.036}};
}

QList<Entrant> makeEntrants(int count, int driversPerCar, bool oval, Random &random)
{
    const QList<CarClass> classes = carClasses(oval);
    QList<int> numbers;
    while (numbers.size() < count) {
        // Duplicates are drawn again until there are enough numbers, so the range has to hold more
        // than `count`. From 90 cars on, two digits would leave few free ones, hence three.
        const int number = random.range(2, count < 90 ? 99 : 999);
        if (!numbers.contains(number))
            numbers.append(number);
    }
    QList<Entrant> entrants;
    int classIndex = 0;
    double classFilled = 0;
    for (int i = 0; i < count; ++i) {
        // Moves on once the classes so far have their share. With 20 cars on a road course the
        // limits are 9 and 15, which gives 9, 6 and 5 cars. The last class takes whatever rounding
        // leaves over.
        while (classIndex + 1 < classes.size() && i >= (classFilled + classes[classIndex].share) * count) {
            classFilled += classes[classIndex].share;
            ++classIndex;
        }
        const CarClass &carClass = classes[classIndex];
        Entrant entrant;
        entrant.number = QByteArray::number(numbers[i]);
        // The step of 7919 is larger than the random part of at most 7000, so transponders can't
        // collide: the first car gets at most 1007000, the second at least 1007919.
        entrant.transponder = 1000000 + qint64(i) * 7919 + random.range(0, 7000);
        entrant.className = carClass.name;
        entrant.team = pick(Teams, random);
        const bool honda = random.chance(0.5);
        entrant.engine = honda ? "Honda" : "Chevy";
        entrant.homeTown = pick(Towns, random);
        entrant.nation = pick(Nations, random);
        entrant.sponsor = pick(Sponsors, random);
        // Gives D1H1H1F for a Honda and D1C1C1F for a Chevy; the code must agree with the engine
        // chosen above.
        entrant.descriptionCode = QByteArray("D1") + (honda ? 'H' : 'C') + '1' + (honda ? 'H' : 'C') + "1F";
        entrant.licence = random.chance(0.15) ? "Rookie" : "Veteran";
        for (int d = 0; d < qMax(1, driversPerCar); ++d)
            entrant.drivers.append({pick(FirstNames, random), pick(LastNames, random)});
        entrant.pace = 1.0 + carClass.paceOffset + random.normal(0, oval ? 0.0035 : 0.006);
        entrant.consistency = random.uniform(0.0015, oval ? 0.003 : 0.005);
        entrants.append(entrant);
    }
    // Grid: by pace with some qualifying luck.
    QList<QPair<double, int>> order;
    // The luck goes into the sort key alone; the entrant keeps its real pace for the race.
    for (int i = 0; i < entrants.size(); ++i)
        order.append({entrants[i].pace + random.normal(0, 0.002), i});
    // Pairs compare by the key first and by the index on a tie, so the order is fully determined.
    std::sort(order.begin(), order.end());
    QList<Entrant> grid;
    for (int position = 0; position < order.size(); ++position) {
        grid.append(entrants[order[position].second]);
        grid.last().startPosition = position + 1;
    }
    return grid;
}

} // namespace feedsim

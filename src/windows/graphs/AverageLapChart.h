#pragma once

struct GraphBuild;

// "Average Laptimes": per car of the car list one line of its running stint average lap time (restarting
// after each pit stop) lap by lap, or with "Sort By Times" the average of its n best laps against n; with
// "Graph Speed" the average speed instead. With "By Driver" one series per driver of each car, read from
// the session database's lap log.
void BuildAverageLaptimes(GraphBuild &build);

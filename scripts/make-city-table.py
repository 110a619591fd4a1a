#!/usr/bin/env python3
"""Writes the table of cities shown by LatLonGMT.chm (help/cities/*.htm).

Coordinates, populations and time-zone names come from the npm package
city-timezones (data/cityMap.json, MIT licence); the standard offset from
Greenwich and whether summer time is kept come from the system's time-zone
database (python3 zoneinfo), sampled over the reference year below.

Usage:
    mkdir -p /tmp/cities && cd /tmp/cities && npm install city-timezones@1.3.4
    python3 scripts/make-city-table.py \
        /tmp/cities/node_modules/city-timezones/data/cityMap.json help/cities
"""
import datetime as dt
import html
import json
import math
import os
import sys
import zoneinfo

REFERENCE_YEAR = 2026
PACKAGE = "city-timezones 1.3.4"
PACKAGE_AUTHOR = "Kevin Roberts"
PACKAGE_LICENCE = "MIT"

# How many of the most populous cities each continent contributes.
QUOTAS = {
    "Africa": 30,
    "Asia": 50,
    "Europe": 36,
    "North America": 30,
    "South America": 20,
    "Oceania": 12,
}
# Pages, in the order of the table of contents.
PAGES = [
    ("Africa", "africa.htm"),
    ("Asia", "asia.htm"),
    ("Europe", "europe.htm"),
    ("North America", "north-america.htm"),
    ("South America", "south-america.htm"),
    ("Oceania", "oceania.htm"),
]
# Taken whatever their size: capitals and places whose zone is not a whole
# number of hours, so that every such case of the table has an example.
ALWAYS = {
    ("Adelaide", "Australia"), ("Darwin", "Australia"), ("Kathmandu", "Nepal"),
    ("Tehran", "Iran"), ("Kabul", "Afghanistan"), ("Rangoon", "Myanmar"),
    ("St. John's", "Canada"), ("Reykjavik", "Iceland"), ("Wellington", "New Zealand"),
    ("Honolulu", "United States of America"), ("Anchorage", "United States of America"),
    ("Canberra", "Australia"), ("Ottawa", "Canada"), ("Brasilia", "Brazil"),
    ("Colombo", "Sri Lanka"), ("Perth", "Australia"), ("Hobart", "Australia"),
    ("Port Moresby", "Papua New Guinea"), ("Suva", "Fiji"), ("Nairobi", "Kenya"),
    ("Oslo", "Norway"), ("Helsinki", "Finland"), ("Dublin", "Ireland"),
    ("Lisbon", "Portugal"), ("Athens", "Greece"), ("Montevideo", "Uruguay"),
    ("La Paz", "Bolivia"), ("Quito", "Ecuador"), ("Asuncion", "Paraguay"),
    ("Punta Arenas", "Chile"), ("Ushuaia", "Argentina"), ("Tromso", "Norway"),
    ("Murmansk", "Russia"), ("Nuuk", "Greenland"), ("Fairbanks", "United States of America"),
}
SOUTH_AMERICA = {
    "Argentina", "Bolivia", "Brazil", "Chile", "Colombia", "Ecuador", "Guyana",
    "Paraguay", "Peru", "Suriname", "Uruguay", "Venezuela", "French Guiana",
    "Falkland Islands",
}


def continent(city):
    zone = city["timezone"]
    area = zone.split("/")[0]
    if area == "America":
        return "South America" if city["country"] in SOUTH_AMERICA else "North America"
    if area in ("Australia", "Pacific"):
        return "Oceania"
    if area == "Atlantic":
        return "Africa" if zone in ("Atlantic/Canary", "Atlantic/Cape_Verde") else "Europe"
    if area == "Indian":
        return "Asia" if zone in ("Indian/Maldives", "Indian/Chagos") else "Africa"
    if area in ("Africa", "Asia", "Europe"):
        return area
    return None


def zone_facts(name):
    """(standard offset in hours, keeps summer time, remark) for the year."""
    tz = zoneinfo.ZoneInfo(name)
    start = dt.datetime(REFERENCE_YEAR, 1, 1, 12, tzinfo=dt.timezone.utc)
    seen = {}
    for day in range(365):
        local = (start + dt.timedelta(days=day)).astimezone(tz)
        key = (local.utcoffset().total_seconds() / 3600.0, local.dst().total_seconds() / 3600.0)
        seen[key] = seen.get(key, 0) + 1
    offsets = sorted({offset for offset, _ in seen})
    if len(offsets) == 1:
        return offsets[0], False, ""
    negative = [(key, days) for key, days in seen.items() if key[1] < 0]
    if negative and sum(days for _, days in negative) < 60:
        # A short period with the clocks put back (Ramadan): the standard
        # time is the one of the rest of the year, and there is no summer time.
        return max(offsets), False, "clocks go back one hour during Ramadan"
    return min(offsets), True, ""


def dm_fields(value):
    """Degrees and minutes as typed into the fields: both carry the sign."""
    minutes = int(round(abs(value) * 60.0))
    degrees, rest = divmod(minutes, 60)
    sign = -1 if value < 0 and minutes != 0 else 1
    return sign * degrees, sign * rest


def dm_text(value, positive, negative):
    degrees, minutes = dm_fields(value)
    hemisphere = negative if value < 0 else positive
    return f"{abs(degrees)}&deg;&nbsp;{abs(minutes):02d}&prime;&nbsp;{hemisphere}"


def offset_text(hours):
    sign = "+" if hours >= 0 else "&minus;"
    whole = int(abs(hours))
    minutes = int(round((abs(hours) - whole) * 60))
    return f"{sign}{whole}:{minutes:02d}"


def gmt_field(hours):
    """The whole hour to type into GMT+ and the minutes to add to every time."""
    whole = math.floor(hours)
    return whole, int(round((hours - whole) * 60))


def select(cities):
    unique = {}
    for city in cities:
        if not city.get("timezone") or continent(city) is None:
            continue
        key = (city["city_ascii"], city["country"])
        if key not in unique or (city.get("pop") or 0) > (unique[key].get("pop") or 0):
            unique[key] = city
    by_size = sorted(unique.values(), key=lambda c: -(c.get("pop") or 0))
    chosen, count = [], {name: 0 for name in QUOTAS}
    for city in by_size:
        part = continent(city)
        if count[part] < QUOTAS[part] or (city["city_ascii"], city["country"]) in ALWAYS:
            chosen.append(city)
            count[part] += 1
    missing = ALWAYS - {(c["city_ascii"], c["country"]) for c in chosen}
    if missing:
        sys.exit(f"not in the data set: {sorted(missing)}")
    return chosen


def header(title):
    return (
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html>\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        f"<title>{html.escape(title)}</title>\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"cities.css\">\n"
        "</head>\n<body>\n"
    )


def write_page(folder, part, file_name, cities):
    rows = []
    for city in sorted(cities, key=lambda c: (c["country"], c["city_ascii"])):
        lat_d, lat_m = dm_fields(city["lat"])
        lon_d, lon_m = dm_fields(city["lng"])
        standard, summer, remark = zone_facts(city["timezone"])
        whole, extra = gmt_field(standard)
        hint = f"{whole}" if extra == 0 else f"{whole}<br><span class=\"note\">then add {extra} min</span>"
        summer_text = "yes" if summer else "no"
        if remark:
            summer_text += f" <span class=\"note\">({remark})</span>"
        # Check of Calculate: GMT+ may be at most 4 hours from the longitude's hint.
        hint_hours = math.trunc((lon_d + lon_m / 60.0) / 15.0)
        if abs(whole - hint_hours) > 4:
            sys.exit(f"{city['city_ascii']}: GMT+ {whole} refused for longitude {lon_d} {lon_m}")
        name = html.escape(city["city"])
        province = html.escape(city.get("province") or "")
        where = html.escape(city["country"])
        if province and province != city["city"]:
            where += ", " + province
        rows.append(
            "<tr class=\"city\">"
            f"<td><b>{name}</b><br><span class=\"note\">{where}<br>"
            f"zone {html.escape(city['timezone'])}</span></td>"
            f"<td class=\"n\">{dm_text(city['lat'], 'N', 'S')}</td>"
            f"<td class=\"n f\">{lat_d}&nbsp;&nbsp;{lat_m}&nbsp;&nbsp;0</td>"
            f"<td class=\"n\">{dm_text(city['lng'], 'E', 'W')}</td>"
            f"<td class=\"n f\">{lon_d}&nbsp;&nbsp;{lon_m}&nbsp;&nbsp;0</td>"
            f"<td class=\"n\">{offset_text(standard)}</td>"
            f"<td class=\"n f\">{hint}</td>"
            f"<td>{summer_text}</td></tr>"
        )
    with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
        out.write(header(f"Cities of {part}"))
        out.write(f"<h1>{html.escape(part)}</h1>\n")
        out.write(
            "<p>Latitude and longitude are rounded to the nearest minute of arc. The "
            "<b>fields</b> columns show what to type into the degrees, minutes and seconds "
            "fields; the <b>GMT+</b> column shows the standard time (winter time) in hours "
            "east of Greenwich, and <b>enter</b> the whole hour for the GMT+ field. "
            "See <a href=\"index.htm\">How to use this table</a>.</p>\n"
        )
        out.write(
            "<table width=\"100%\">\n<tr><th rowspan=\"2\" width=\"26%\">City</th>"
            "<th colspan=\"2\">Latitude</th><th colspan=\"2\">Longitude</th>"
            "<th colspan=\"2\">Time zone</th><th rowspan=\"2\" width=\"10%\">Summer<br>time</th></tr>\n"
            "<tr><th width=\"9%\">map</th><th width=\"9%\">fields</th>"
            "<th width=\"10%\">map</th><th width=\"10%\">fields</th>"
            "<th width=\"7%\">GMT+</th><th width=\"13%\">enter</th></tr>\n"
        )
        out.write("\n".join(rows))
        out.write(f"\n</table>\n<p class=\"note\">{len(rows)} cities. Source: see "
                  "<a href=\"index.htm#source\">Source of the data</a>.</p>\n</body>\n</html>\n")
    return len(rows)


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/tmp/cities/node_modules/city-timezones/data/cityMap.json"
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "help", "cities")
    with open(source, encoding="utf-8") as data:
        cities = select(json.load(data))
    total = 0
    for part, file_name in PAGES:
        total += write_page(folder, part, file_name, [c for c in cities if continent(c) == part])
    print(f"{total} cities written to {folder}")


if __name__ == "__main__":
    main()

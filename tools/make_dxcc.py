#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Build resources/dxcc.tsv, the built-in DXCC directory of Quarbel.

Where the facts come from
  * cty.csv of the Debian package hamradio-files (country files by AD1C,
    MIT licence), normally /usr/share/hamradio-files/cty.csv.  Per entity it
    gives the latitude, the longitude with WEST POSITIVE and the UTC offset
    with its sign INVERTED (-1.0 means UTC+1).  Most rows take their position
    and standard offset from there.
  * Rows that name a city or a province (K2 USA NEW YORK, VE3 Canada ONTARIO,
    VK6 Australia PERTH, UA9 OMSK ...) take the coordinates of that city, or
    of the province's capital, rounded to two decimals.  Where the time zone
    database lists the city, its zone.tab coordinates are used as written
    there (ISO 6709, see tz()).
  * Places that cty.csv lacks (deleted entities such as Kingman Reef, Bajo
    Nuevo, Serrana Bank or Malyj Vysotskij, single islands of a combined
    entity, Antarctic bases) carry explicit published coordinates.

How the UTC offset is derived
  The standard offset is cty.csv's value with its sign turned round, written
  "UTC+1", "UTC-9h30", "UTC+0".  A trailing "*" marks places that observe
  daylight saving time; cty.csv has no such flag, so rows name it themselves.
  A row overrides cty.csv where that file lags behind a change of the clocks
  (Belarus, Sudan, Namibia, Syria, Jordan, Turkey, Falklands, Paraguay ...)
  and where a country spanning several zones is written "first/last".  The
  directory draws on a fixed set of 64 offset texts (UTC_VALUES); each of
  them is used, and no other.  Where the set has no text for a place's
  present clocks (Iran, Iraq and Azerbaijan without DST now, Alaska and
  Newfoundland with it, Yukon and Socorro on UTC-7 all year), the row keeps
  the place's standard offset with its former or present DST mark.

Usage
  tools/make_dxcc.py [CTY_CSV]           write resources/dxcc.tsv
  tools/make_dxcc.py --check [CTY_CSV]   rebuild in memory, validate, and
                                         fail if the stored file differs
"""

import argparse
import csv
import os
import re
import sys
from decimal import Decimal, ROUND_HALF_UP

DEFAULT_CTY = "/usr/share/hamradio-files/cty.csv"
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, os.pardir, "resources", "dxcc.tsv")

HEADER = "[DXCC]"

# Every offset text the directory uses; the check insists on exactly this set.
UTC_VALUES = {
    "UTC-12", "UTC-11", "UTC-10", "UTC-9", "UTC-9h30", "UTC-8", "UTC-8*",
    "UTC-7*", "UTC-7/-8*", "UTC-6", "UTC-6*", "UTC-5", "UTC-5*",
    "UTC-5/-6*", "UTC-5/-8", "UTC-5/-8*", "UTC-4", "UTC-4*", "UTC-4/-8*",
    "UTC-4h30", "UTC-3", "UTC-3*", "UTC-3h30", "UTC-2", "UTC-2/-5*",
    "UTC-1", "UTC-1*", "UTC-1/-4", "UTC+0", "UTC+0*", "UTC+1", "UTC+1*",
    "UTC+2", "UTC+2*", "UTC+3", "UTC+3*", "UTC+3/+12", "UTC+3h30*",
    "UTC+4", "UTC+4*", "UTC+4h30", "UTC+5", "UTC+5/+6", "UTC+5h30",
    "UTC+5h45", "UTC+6", "UTC+6h30", "UTC+7", "UTC+7/+9", "UTC+8",
    "UTC+8/+10*", "UTC+9", "UTC+9h30", "UTC+9h30*", "UTC+10", "UTC+10*",
    "UTC+10/+11", "UTC+10h30*", "UTC+11", "UTC+12", "UTC+12*",
    "UTC+12h45", "UTC+13", "UTC+14",
}

# Rows whose full text is fixed; the check compares them field by field.
FIXED_ROWS = [
    ("1A", "Malta (Eu)", "35,83N", "14,58E", "UTC+1*"),
    ("1S", "Spratley (As)", "10N", "114E", "UTC+8"),
    ("3DA-3DM", "Swaziland (Af)", "26,5S", "31,5E", "UTC+2"),
    ("4U", "ITU Geneva (Eu)", "46,25N", "6,17E", "UTC+1*"),
    ("4U", "UN Headquaters (NAm)", "40,7N", "73,8W", "UTC-5*"),
    ("8J", "Antartica @Japan", "67S", "112E", "UTC+7"),
    ("9N", "Nepal (As)", "28N", "84E", "UTC+5h45"),
    ("AH6-7", "Hawaï (Oc)", "20N", "157,75W", "UTC-10"),
    ("CY-CZ", "Canada (NAm)", "51N", "85W", "UTC-4/-8*"),
    ("FO/A", "Austral Is(Oc)", "23S", "150W", "UTC-10"),
    ("FT.W", "Crozet (Af)", "46S", "52E", "UTC+4"),
    ("PJ2,4,9", "Bonaire & Curacao (NAm)", "12,17N", "68,25W", "UTC-4"),
    ("RA-RZ", "Russia (Eu+As)", "56N", "37E", "UTC+3/+12"),
    ("YV-YY", "Venezuela (SAm)", "8N", "66W", "UTC-4h30"),
    ("ZL7", "Chatham (Oc)", "43,92S", "176,5W", "UTC+12h45"),
    ("ZS7", "S.A. Antartica", "71S", "5W", "UTC+0"),
]

ROW_COUNT = 541
MAX_PREFIX = 7
MAX_NAME = 28
MAX_ROW = 51
MAX_LATITUDE = Decimal("81")
MAX_LONGITUDE = Decimal("178.42")


# --- row sources ------------------------------------------------------------

def plain(value):
    """Two decimals at most, point mark, no trailing zeros."""
    q = abs(value).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    text = format(q, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


class Cty:
    """Facts from one cty.csv entity; utc is None (as cty.csv has it),
    "*" (cty.csv's offset plus daylight saving) or a full offset text."""

    def __init__(self, key, utc=None):
        self.key = key
        self.utc = utc


class Fixed:
    """Explicit position tokens (point as decimal mark) and offset text."""

    def __init__(self, lat, lon, utc):
        self.lat = lat
        self.lon = lon
        self.utc = utc


def c(key, utc=None):
    return Cty(key, utc)


def at(lat, lon, utc):
    return Fixed(lat, lon, utc)


def tz(iso6709, utc):
    """Position from a zone.tab coordinate such as "+4339-07923"."""
    m = re.fullmatch(r"([+-])(\d{2})(\d{2})(\d{2})?([+-])(\d{3})(\d{2})(\d{2})?",
                     iso6709)
    if not m:
        raise ValueError("bad ISO 6709 coordinate: " + iso6709)

    def degrees(d, mi, s):
        return Decimal(d) + Decimal(mi) / 60 + Decimal(s or 0) / 3600

    lat = degrees(m.group(2), m.group(3), m.group(4))
    lon = degrees(m.group(6), m.group(7), m.group(8))
    return Fixed(plain(lat) + ("N" if m.group(1) == "+" else "S"),
                 plain(lon) + ("E" if m.group(5) == "+" else "W"), utc)


# Places that several rows share.
ARECIBO = at("18.34N", "66.75W", "UTC-4")             # the observatory
AUSTRALIA = c("VK", "UTC+8/+10*")                    # Perth .. Sydney
BOSNIA = c("E7", "*")
CALCUTTA = tz("+2232+08822", "UTC+5h30")
CANADA = at("51N", "85W", "UTC-4/-8*")
CHILE = c("CE", "UTC-4*")
CUBA = c("CM", "*")
CYPRUS = c("5B", "*")
DENMARK = c("OZ", "*")
EGYPT = c("SU", "*")                                 # DST again since 2023
ENGLAND = c("G", "*")
FINLAND = c("OH", "*")
FRANCE = c("F", "*")
GERMANY = c("DL", "*")
GREECE = c("SV", "*")
GUERNSEY = c("GU", "*")
HAITI = c("HH", "*")
HAWAII = at("20N", "157.75W", "UTC-10")
HUNGARY = c("HA", "*")
INDONESIA = c("YB", "UTC+7/+9")                      # WIB .. WIT
ISRAEL = c("4X", "*")
JAPAN_ANTARCTICA = at("67S", "112E", "UTC+7")
JERSEY = c("GJ", "*")
KINGMAN = at("6.38N", "162.42W", "UTC-11")           # deleted in 2016
LIBERIA = c("EL")
MAN = c("GD", "*")
MEXICO = c("XE", "UTC-5/-8")                         # Quintana Roo .. Baja
# cty.csv V6 to one decimal, which keeps the V6 row within MAX_ROW.
MICRONESIA = at("6.9N", "158.2E", "UTC+10/+11")      # Yap, Chuuk .. Kosrae
MOROCCO = c("CN", "UTC+1")                           # legal time since 2018
NEW_ZEALAND = c("ZL", "*")
NORTHERN_IRELAND = c("GI", "*")
NORWAY = c("LA", "*")
POLAND = c("SP", "*")
RUSSIA = at("56N", "37E", "UTC+3/+12")
SCOTLAND = c("GM", "*")
SOUTH_SUDAN = c("Z8", "UTC+2")                       # since 2021
SPAIN = c("EA", "*")
SUDAN = c("ST", "UTC+2")                             # since 2017
SWEDEN = c("SM", "*")
SWITZERLAND = c("HB", "*")
SYRIA = c("YK", "UTC+3")                             # no DST since 2022
TURKEY = c("TA", "UTC+3")                            # since 2016
UKRAINE = c("UR", "*")
USA = c("K", "UTC-5/-8*")                            # the 48 states
WALES = c("GW", "*")

# The directory in stored order: prefix, name, source.
ROWS = [
    ("1A", "Malta (Eu)", at("35.83N", "14.58E", "UTC+1*")),
    ("1S", "Spratley (As)", at("10N", "114E", "UTC+8")),
    ("3A", "Monaco (Eu)", c("3A", "*")),
    ("3B6", "Agalega (Af)", c("3B6")),
    ("3B7", "St Brandon (Af)", at("16.58S", "59.62E", "UTC+4")),  # Cargados Carajos
    ("3B8", "Mauritius (Af)", c("3B8")),
    ("3B9", "Rodrigues (Af)", c("3B9")),
    ("3C", "Guinea Ecuatorial (Af)", c("3C")),
    ("3C0", "Annobon & Pagalu (Af)", c("3C0")),
    ("3D2", "Fidji & Rotuma (Oc)", c("3D2")),
    ("3DA-3DM", "Swaziland (Af)", at("26.5S", "31.5E", "UTC+2")),
    ("3DN-3DZ", "Fidji & Rotuma (Oc)", c("3D2")),
    ("3E-3F", "Panama (NAm)", c("HP")),
    ("3G", "Chile (SAm)", CHILE),
    ("3H-3U", "China (As)", c("BY")),
    ("3V", "Tunisia (Af)", c("3V")),
    ("3W", "Vietnam (As)", c("3W")),
    ("3X", "Guinea (Af)", c("3X")),
    ("3Y", "Bouvet & Peter (Af)", c("3Y/b")),  # Bouvet Island
    ("3Z", "Poland (Eu)", POLAND),
    ("4A-4C", "Mexico (NAm)", MEXICO),
    ("4D-4I", "Philippines (Oc)", c("DU")),
    ("4J-4K", "Azerbaidjan (As)", c("4J", "UTC+4*")),  # DST until 2016
    ("4L", "Georgia (As)", c("4L")),
    ("4M", "Venezuela (SAm)", c("YV", "UTC-4")),  # UTC-4 since 2016
    ("4O", "Montenegro (EU)", c("4O", "*")),
    ("4P-4S", "Sri Lanka (As)", c("4S")),
    ("4T", "Peru (SAm)", c("OA")),
    ("4U", "ITU Geneva (Eu)", at("46.25N", "6.17E", "UTC+1*")),
    ("4U", "UN Headquaters (NAm)", at("40.7N", "73.8W", "UTC-5*")),
    ("4V", "Haiti (NAm)", HAITI),
    ("4W", "Timor-Leste (As)", c("4W")),
    ("4X", "Israël (As)", ISRAEL),
    ("4Z", "Israël (As)", ISRAEL),
    ("5A", "Libya (Af)", c("5A")),
    ("5B", "Cyprus (As)", CYPRUS),
    ("5C-5G", "Marocco (Af)", MOROCCO),
    ("5H-5I", "Tanzania (Af)", c("5H")),
    ("5H1", "Zanzibar (Af)", at("6.16S", "39.19E", "UTC+3")),  # Stone Town
    ("5J-5K", "Colombia (SAm)", c("HK")),
    ("5L-5M", "Liberia (Af)", LIBERIA),
    ("5N-5O", "Nigeria (Af)", c("5N")),
    ("5P-5Q", "Danmark (Eu)", DENMARK),
    ("5R-5S", "Madagascar (Af)", c("5R")),
    ("5T", "Mauritania (Af)", c("5T")),
    ("5U", "Niger (Af)", c("5U")),
    ("5V", "Togo (Af)", c("5V")),
    ("5W", "Western Samoa (Oc)", c("5W")),
    ("5X", "Uganda (Af)", c("5X")),
    ("5Y-5Z", "Kenya (Af)", c("5Z")),
    ("6A-6B", "Egypt (Af)", EGYPT),
    ("6C", "Syria (As)", SYRIA),
    ("6D-6J", "Mexico (NAm)", MEXICO),
    ("6K-6N", "South Corea (As)", c("HL")),
    ("6O", "Somalia (Af)", c("T5")),
    ("6P-6S", "Pakistan (As)", c("AP")),
    ("6T-6U", "Sudan (Af)", SUDAN),
    ("6V-6W", "Senegal (Af)", c("6W")),
    ("6Y", "Jamaïca (NAm)", c("6Y")),
    ("6Z", "Liberia (Af)", LIBERIA),
    ("7A-7I", "Indonésia (Oc)", INDONESIA),
    ("7J-7N", "Japan (As)", c("JA")),
    ("7O", "Yemen (As)", c("7O")),
    ("7P", "Lesotho (Af)", c("7P")),
    ("7Q", "Malawi (Af)", c("7Q")),
    ("7R", "Algeria (Af)", c("7X")),
    ("7S", "Sweden (Eu)", SWEDEN),
    ("7T-7Y", "Algeria (Af)", c("7X")),
    ("7Z", "Saudi Arabia (As)", c("HZ")),
    ("8A-8I", "Indonésia (Oc)", INDONESIA),
    ("8J", "Antartica @Japan", JAPAN_ANTARCTICA),
    ("8K", "Antartica @Japan", JAPAN_ANTARCTICA),
    ("8L", "Antartica @Japan", JAPAN_ANTARCTICA),
    ("8M", "Antartica @Japan", JAPAN_ANTARCTICA),
    ("8N", "Antartica @Japan", JAPAN_ANTARCTICA),
    ("8O", "Botswana (Af)", c("A2")),
    ("8P", "Barbados (NAm)", c("8P")),
    ("8Q", "Maldives (As)", c("8Q")),
    ("8R", "Guyana (SA)", c("8R")),
    ("8S", "Sweden (Eu)", SWEDEN),
    ("8T-8Y", "India (As)", c("VU")),
    ("8Z", "Saudi Arabia (As)", c("HZ")),
    ("9A", "Croatia (Eu)", c("9A", "*")),
    ("9B-9D", "Iran (As)", c("EP", "UTC+3h30*")),  # DST until 2022
    ("9E-9F", "Ethiopia (Af)", c("ET")),
    ("9G", "Ghana (Af)", c("9G")),
    ("9H", "Malta (Eu)", c("9H", "*")),
    ("9H4", "Gozo (Eu)", at("36.04N", "14.24E", "UTC+1*")),  # Victoria (Rabat)
    ("9I-9J", "Zambia (Af)", c("9J")),
    ("9K", "Kuwait (As)", c("9K")),
    ("9L", "Sierra Leone (Af)", c("9L")),
    ("9M", "Malaisia (As)", c("9M2")),
    ("9M6", "Sabah (As)", at("5.98N", "116.07E", "UTC+8")),  # Kota Kinabalu
    ("9M8", "Sarawak (As)", tz("+0133+11020", "UTC+8")),  # Kuching
    ("9N", "Nepal (As)", at("28N", "84E", "UTC+5h45")),
    ("9O-9T", "Zaire (Af)", c("9Q")),
    ("9U", "Burundi (Af)", c("9U")),
    ("9V", "Singapore (As)", c("9V")),
    ("9X", "Rwanda (Af)", c("9X")),
    ("9Y-9Z", "Trinidad & Tobago (SAm)", c("9Y")),
    ("9Z", "Jazirat -Jabal Zuqar (As)", at("14.02N", "42.75E", "UTC+3")),  # Jabal Zuqar island
    ("A2", "Botswana (Af)", c("A2")),
    ("A3", "Tonga (Oc)", c("A3")),
    ("A4", "Oman (As)", c("A4")),
    ("A5", "Bhutan (As)", c("A5")),
    ("A6", "United Arabian Emirates (As)", c("A6")),
    ("A7", "Qatar (As)", c("A7")),
    ("A8", "Liberia (Af)", LIBERIA),
    ("A9", "Bahrain (As)", c("A9")),
    ("AA-AL", "U.S.A. (NAm)", USA),
    ("AH0", "North. Mariannes (Oc)", c("KH0")),
    ("AH1", "Baker-Howland-Phoenix(Oc)", c("KH1")),
    ("AH2", "Guam & Mariana Is(Oc)", c("KH2")),
    ("AH3", "Johnston (Oc)", c("KH3")),
    ("AH4", "Midway (Oc)", c("KH4")),
    ("AH5", "Palmyra-Jarvis (Oc)", c("KH5")),
    ("AH5K", "Kingman Reef (Oc)", KINGMAN),
    ("AH6-7", "Hawaï (Oc)", HAWAII),
    ("AH7K", "Kure (Oc)", c("KH7K")),
    ("AH8", "Samoa US (Oc)", c("KH8")),
    ("AH9", "Wake-Wilkes-Peale Is(Oc)", c("KH9")),
    ("AL", "Alaska, Aleutian Is(NAm)", c("KL", "UTC-9")),  # Alaska standard time
    ("AM-AO", "Espana (Eu)", SPAIN),
    ("AP-AS", "Pakistan (As)", c("AP")),
    ("AT-AW", "India CALCUTTA (As)", CALCUTTA),
    ("AX", "Australia (Oc)", AUSTRALIA),
    ("AY-AZ", "Argentina (SAm)", c("LU")),
    ("B", "China (As)", c("BY")),
    ("BS7", "Scarborough Reef (As)", c("BS7")),
    ("BV", "Taiwan (As)", c("BV")),
    ("BV9P", "Pratas I. (As)", c("BV9P")),
    ("C2", "Nauru (Oc)", c("C2")),
    ("C3", "Andorra (Eu)", c("C3", "*")),
    ("C4", "Cyprus (As)", CYPRUS),
    ("C5", "Gambia (Af)", c("C5")),
    ("C6", "Bahamas (NAm)", c("C6", "*")),
    ("C8-C9", "Mozambique (Af)", c("C9")),
    ("CA-CE", "Chile (SAm)", CHILE),
    ("CE0A", "Easter - Pascua Is(SAm)", c("CE0Y", "*")),  # Easter Island, Chilean DST
    ("CE0X", "San Felix (SAm)", c("CE0X", "*")),
    ("CE0Z", "Juan Fernandez (SAm)", c("CE0Z", "*")),
    ("CE9A", "Antartica @Chile", at("62.2S", "58.96W", "UTC-3")),  # Frei base, King George Island
    ("CF-CK", "Canada (NAm)", CANADA),
    ("CL-CM", "Cuba (NAm)", CUBA),
    ("CN", "Marocco (Af)", MOROCCO),
    ("CO", "Cuba (NAm)", CUBA),
    ("CP", "Bolivia (SAm)", c("CP")),
    ("CQ-CT", "Portugal (Eu)", c("CT", "*")),
    ("CT3", "Madeira Is (Af)", c("CT3", "*")),
    ("CU", "Azores Is (Eu)", c("CU", "*")),
    ("CV-CX", "Uruguay (SAm)", c("CX")),
    ("CY0", "Sable (NAm)", c("CY0", "*")),
    ("CY9", "St Paul (NAm)", c("CY9", "*")),
    ("CY-CZ", "Canada (NAm)", CANADA),
    ("D2-D3", "Angola (Af)", c("D2")),
    ("D4", "Cape Verde (Af)", c("D4")),
    ("D5", "Liberia (Af)", LIBERIA),
    ("D6", "Comores (Af)", c("D6")),
    ("D7-D9", "South Corea (As)", c("HL")),
    ("DA-DR", "Deutschland (Eu)", GERMANY),
    ("DS-DT", "South Corea (As)", c("HL")),
    ("DU-DZ", "Philippines (Oc)", c("DU")),
    ("E2", "Thailand (As)", c("HS")),
    ("E3", "Eritrea (Af)", c("E3")),
    ("E4", "Palestine (As)", c("E4", "*")),
    ("E5", "North. Cook (Oc)", c("E5/n")),
    ("E5", "South. Cook (Oc)", c("E5/s")),
    ("E6", "Niue (Oc)", c("E6")),
    ("E7", "Bosnia-H. (Eu)", BOSNIA),
    ("EA6", "Baleares (Eu)", c("EA6", "*")),
    ("EA8", "Canarias Is (Af)", c("EA8", "*")),
    ("EA9", "Ceuta & Melilla (Af)", c("EA9", "*")),
    ("EA-EH", "Espana (Eu)", SPAIN),
    ("EI-EJ", "Irland (Eu)", c("EI", "*")),
    ("EK", "Armenia (As)", c("EK")),
    ("EL", "Liberia (Af)", LIBERIA),
    ("EM-EO", "Ukrainia (Eu)", UKRAINE),
    ("EP-EQ", "Iran (As)", c("EP", "UTC+3h30*")),  # DST until 2022
    ("ER", "Moldavia (Eu)", c("ER", "*")),
    ("ES", "Estonia (Eu)", c("ES", "*")),
    ("ET", "Ethiopia (Af)", c("ET")),
    ("EU-EW", "Belarus (Eu)", c("EU", "UTC+3")),  # UTC+3 since 2011
    ("EX", "Kirghizstan (As)", c("EX")),
    ("EY", "Tadzhikstan (As)", c("EY")),
    ("EZ", "Turkmenistan (As)", c("EZ")),
    ("F", "France (Eu)", FRANCE),
    ("FG", "Guadeloupe (NAm)", c("FG")),
    ("FH", "Mayotte (Af)", c("FH")),
    ("FJ", "St Barthélémy (NAm)", c("FJ")),
    ("FK", "New Caledonia (Oc)", c("FK")),
    ("FM", "Martinique (NAm)", c("FM")),
    ("FO", "Fr. Polynesia (Oc)", c("FO")),
    ("FO", "Marquises Is(Oc)", c("FO/m")),
    ("FO0", "Clipperton (NAm)", c("FO/c")),
    ("FO/A", "Austral Is(Oc)", at("23S", "150W", "UTC-10")),
    ("FP", "St Pierre & Miquelon (NAm)", c("FP", "*")),
    ("FR", "Reunion Is (Af)", c("FR")),
    ("FR/E", "Europa Is (Af)", at("22.37S", "40.36E", "UTC+3")),  # Europa Island
    ("FR/G", "Glorieuses (Af)", c("FT/g")),
    ("FR/J", "Juan de Nova (Af)", c("FT/j")),
    ("FR/T", "Tromelin (Af)", c("FT/t")),
    ("FS", "St Martin (NAm)", c("FS")),
    ("FT.W", "Crozet (Af)", at("46S", "52E", "UTC+4")),
    ("FT.X", "Kerguelen (Af)", c("FT/x")),
    ("FT.Y", "Adelie Land", tz("-6640+14001", "UTC+10")),  # Dumont d'Urville
    ("FT.Z", "Amsterdam & St Paul (Af)", c("FT/z")),
    ("FW", "Wallis & Futuna (Oc)", c("FW")),
    ("FY", "Fr. Guyana (SAm)", c("FY")),
    ("G", "England (Eu)", ENGLAND),
    ("GC", "Wales (Eu)", WALES),
    ("GD", "Man (Eu)", MAN),
    ("GH", "Jersey (Eu)", JERSEY),
    ("GI", "North. Irland (Eu)", NORTHERN_IRELAND),
    ("GJ", "Jersey (Eu)", JERSEY),
    ("GM", "Scotland & Shetland (Eu)", SCOTLAND),
    ("GN", "North. Irland (Eu)", NORTHERN_IRELAND),
    ("GP", "Guernesey (Eu)", GUERNSEY),
    ("GS", "Scotland & Shetland (Eu)", SCOTLAND),
    ("GT", "Man (Eu)", MAN),
    ("GU", "Guernesey (Eu)", GUERNSEY),
    ("GW", "Wales (Eu)", WALES),
    ("GX", "England (Eu)", ENGLAND),
    ("H2", "Cyprus (As)", CYPRUS),
    ("H3", "Panama (NAm)", c("HP")),
    ("H4", "Salomon Is(Oc)", c("H4")),
    ("H40", "Temotu Prov. (Oc)", c("H40")),
    ("H6-7", "Nicaragua (NAm)", c("YN")),
    ("H8-9", "Panama (NAm)", c("HP")),
    ("HA", "Hungaria (Eu)", HUNGARY),
    ("HB", "Switzerland (Eu)", SWITZERLAND),
    ("HB0", "Liechtenstein (Eu)", c("HB0", "*")),
    ("HC8", "Galapagos (SAm)", c("HC8")),
    ("HC-HD", "Equator (SAm)", c("HC")),
    ("HE", "Switzerland (Eu)", SWITZERLAND),
    ("HF", "Poland (Eu)", POLAND),
    ("HG", "Hungaria (Eu)", HUNGARY),
    ("HH", "Haiti (NAm)", HAITI),
    ("HI", "Rep Dominicaine (NAm)", c("HI")),
    ("HK0", "Bajo Nuevo (NAm)", at("15.88N", "78.63W", "UTC-5")),  # deleted entity
    ("HK0", "Malpelo (SAm)", c("HK0/m")),
    ("HK0", "Serrana Bank-Roncador (NAm)", at("14.33N", "80.33W", "UTC-5")),  # deleted entity
    ("HK0", "St Andres & Providence(NAm)", c("HK0/a")),
    ("HJ-HK", "Colombia (SAm)", c("HK")),
    ("HL", "South Korea (As)", c("HL")),
    ("HM", "North Korea (As)", c("P5")),
    ("HN", "Irak (As)", c("YI")),
    ("HO-HP", "Panama (NAm)", c("HP")),
    ("HR6", "Swan Is (NAm)", at("17.41N", "83.92W", "UTC-6")),  # Great Swan Island
    ("HQ-HR", "Honduras (NAm)", c("HR")),
    ("HS", "Thailand (As)", c("HS")),
    ("HT", "Nicaragua (NAm)", c("YN")),
    ("HV", "Vatican (Eu)", c("HV", "*")),
    ("HW", "France (Eu)", FRANCE),
    ("HZ", "Saudi Arabia (As)", c("HZ")),
    ("I", "Italia (Eu)", c("I", "*")),
    ("IM-IS", "Sardegna (Eu)", c("IS", "*")),
    ("IT", "Sicilia (Eu)", c("IT9", "*")),
    ("J2", "Djibouti (Af)", c("J2")),
    ("J3", "Grenada (NAm)", c("J3")),
    ("J4", "Greece (Eu)", GREECE),
    ("J5", "Guinée-Bissau (Af)", c("J5")),
    ("J6", "St Lucia (NAm)", c("J6")),
    ("J7", "Dominica (NAm)", c("J7")),
    ("J8", "St Vincent & Grenadines(NAm)", c("J8")),
    ("JA-JS", "Japan (As)", c("JA")),
    ("JD1", "Minami Torishima (Oc)", c("JD/m")),
    ("JD1", "Ogasawara (As)", c("JD/o")),
    ("JR6", "Ryukyu Isl. (As)", at("26.21N", "127.68E", "UTC+9")),  # Naha
    ("JT-JV", "Mongolia (As)", c("JT", "UTC+8")),  # Ulaanbaatar
    ("JW", "Svalbard-Norway (Eu)", c("JW", "*")),
    ("JX", "Jan Mayen-Norway(Eu)", c("JX", "UTC+1*")),  # Norwegian time
    ("JY", "Jordan (As)", c("JY", "UTC+3")),  # UTC+3 since 2022
    ("JZ", "Indonésia (Oc)", INDONESIA),
    ("K", "U.S.A. (NAm)", USA),
    ("K2", "USA NEW YORK (NAm)", tz("+404251-0740023", "UTC-5*")),  # New York
    ("K4", "USA MIAMI (FLA) (NAm)", at("25.76N", "80.19W", "UTC-5*")),
    ("K4", "USA ATLANTA (GA) (NAm)", at("33.75N", "84.39W", "UTC-5*")),
    ("K5", "USA HOUSTON (TEX) (NAm)", at("29.76N", "95.37W", "UTC-6*")),
    ("K6", "USA LOS ANGELES (CAL)(NAm)", tz("+340308-1181434", "UTC-8*")),  # Los Angeles
    ("K7", "USA SEATTLE (WA) (NAm)", at("47.61N", "122.33W", "UTC-8*")),
    ("K9", "USA CHICAGO (ILL) (NAm)", tz("+415100-0873900", "UTC-6*")),  # Chicago
    ("KC4", "Antartica @US", tz("-7750+16636", "UTC+12*")),  # McMurdo, New Zealand time
    ("KC6", "Micronesie (Oc)", MICRONESIA),
    ("KC6", "Palau & Belau (Oc)", c("T8")),
    ("KG1", "Thule (Groenland) (NAm)", tz("+7634-06847", "UTC-4*")),  # Thule
    ("KG4", "Guantanamo Bay (NAm)", c("KG4", "*")),
    ("KH0", "North. Mariannes (Oc)", c("KH0")),
    ("KH1", "Baker-Howland-Phoenix(Oc)", c("KH1")),
    ("KH2", "Guam & Mariana Is(Oc)", c("KH2")),
    ("KH3", "Johnston (Oc)", c("KH3")),
    ("KH4", "Midway (Oc)", c("KH4")),
    ("KH5", "Palmyra-Jarvis (Oc)", c("KH5")),
    ("KH5K", "Kingman Reef (Oc)", KINGMAN),
    ("KH6-7", "Hawaï (Oc)", HAWAII),
    ("KH7K", "Kure (Oc)", c("KH7K")),
    ("KH8", "Samoa US (Oc)", c("KH8")),
    ("KH9", "Wake-Wilkes-Peale Is(Oc)", c("KH9")),
    ("KP1", "Navassa (NAm)", c("KP1")),
    ("KP2", "Virgin Is (NAm)", c("KP2")),
    ("KP3-4", "Puerto Rico (NAm)", c("KP4")),
    ("KP5", "Arecibo (NAm)", ARECIBO),
    ("L2-9", "Argentina (SAm)", c("LU")),
    ("LA-LN", "Norway (Eu)", NORWAY),
    ("LO-LW", "Argentina (SAm)", c("LU")),
    ("LX", "Luxembourg (Eu)", c("LX", "*")),
    ("LY", "Lithuania (Eu)", c("LY", "*")),
    ("LZ", "Bulgaria (Eu)", c("LZ", "*")),
    ("M", "England (Eu)", ENGLAND),
    ("N", "U.S.A. (NAm)", USA),
    ("NH0", "North. Mariannes (Oc)", c("KH0")),
    ("NH1", "Baker-Howland-Phoenix(Oc)", c("KH1")),
    ("NH2", "Guam & Mariana Is(Oc)", c("KH2")),
    ("NH3", "Johnston (Oc)", c("KH3")),
    ("NH4", "Midway (Oc)", c("KH4")),
    ("NH5", "Palmyra-Jarvis (Oc)", c("KH5")),
    ("NH5K", "Kingman Reef (Oc)", KINGMAN),
    ("NH6-7", "Hawaï (Oc)", HAWAII),
    ("NH7K", "Kure (Oc)", c("KH7K")),
    ("NH8", "Samoa US (Oc)", c("KH8")),
    ("NH9", "Wake-Wilkes-Peale Is(Oc)", c("KH9")),
    ("NP1", "Navassa (NAm)", c("KP1")),
    ("NP2", "Virgin Is (NAm)", c("KP2")),
    ("NP3-4", "Puerto Rico (NAm)", c("KP4")),
    ("NP5", "Arecibo (NAm)", ARECIBO),
    ("OA-OC", "Peru (SAm)", c("OA")),
    ("OD", "Lebanon (As)", c("OD", "*")),
    ("OE", "Austria (Eu)", c("OE", "*")),
    ("OF-OJ", "Finland (Eu)", FINLAND),
    ("OH0", "Aaland (Eu)", c("OH0", "*")),
    ("OH-OI", "Finland (Eu)", FINLAND),
    ("OJ0", "Market Reef (Eu)", c("OJ0", "*")),
    ("OK-OL", "Czech Rep. (Eu)", c("OK", "*")),
    ("OM", "Slovaquia (Eu)", c("OM", "*")),
    ("ON-OT", "Belgium (Eu)", c("ON", "*")),
    ("OR4", "Antartica @Belgium", at("71.95S", "23.35E", "UTC+2")),  # Princess Elisabeth station
    ("OU-OW", "Danmark (Eu)", DENMARK),
    ("OX", "Greenland (NAm)", c("OX", "UTC-1/-4")),  # Scoresbysund .. Thule
    ("OY", "Feroe (Eu)", c("OY", "*")),
    ("OZ", "Danmark (Eu)", DENMARK),
    ("P2", "New Guinea Papou (Oc)", c("P2")),
    ("P3", "Cyprus (As)", CYPRUS),
    ("P4", "Aruba", c("P4")),
    ("P5", "North Korea (As)", c("P5")),
    ("PA-PI", "Holland (Eu)", c("PA", "*")),
    ("PJ", "Antilles Netherland (SAm)", c("PJ2")),
    ("PJ2,4,9", "Bonaire & Curacao (NAm)", at("12.17N", "68.25W", "UTC-4")),
    ("PJ5-PJ8", "St Martin-Saba-St Eus(NAm)", at("18N", "63W", "UTC-4")),  # whole degrees to fit the row
    ("PK-PO", "Indonésia (Oc)", INDONESIA),
    ("PP-PY", "Brasil (SAm)", c("PY", "UTC-2/-5*")),  # Noronha .. Acre
    ("PY0F", "Fernando de Noronha (SAm)", c("PY0F")),
    ("PY0S", "St Peter & St Paul (SAm)", c("PY0S")),
    ("PY0T", "Trindad & Martim Vaz(SAm)", c("PY0T")),
    ("PZ", "Surinam (SAm)", c("PZ")),
    ("R1FJ", "Franz Josef Land (Eu)", c("R1FJ")),
    ("R1MV", "Malyj Vysotskij I. (Eu)", at("60.64N", "28.57E", "UTC+3")),  # deleted in 2012
    ("RA-RZ", "Russia (Eu+As)", RUSSIA),
    ("S0", "W. Sahara (Af)", c("S0", "UTC+1")),  # as Morocco
    ("S2", "Bangladesh (As)", c("S2")),
    ("S5", "Slovenia (Eu)", c("S5", "*")),
    ("S6", "Singapore (As)", c("9V")),
    ("S7", "Seychelles (Af)", c("S7")),
    ("S8", "South Africa (Af)", c("ZS")),
    ("S9", "Sao Tome & Principe (Af)", c("S9")),
    ("SA-SM", "Sweden (Eu)", SWEDEN),
    ("SN-SR", "Poland (Eu)", POLAND),
    ("ST", "Sudan (Af)", SUDAN),
    ("ST0", "South Sudan (Af)", SOUTH_SUDAN),
    ("SU", "Egypt (Af)", EGYPT),
    ("SV5", "Dodecanese (Eu)", c("SV5", "*")),
    ("SV9", "Crete - Kriti (Eu)", c("SV9", "*")),
    ("SV-SZ", "Greece (Eu)", GREECE),
    ("SY", "Mt Athos (Eu)", c("SV/a", "*")),
    ("T2", "Tuvalu (Oc)", at("8S", "178E", "UTC+12")),  # group centre; Funafuti lies past MAX_LONGITUDE
    ("T30", "West Kiribati (Oc)", c("T30")),
    ("T31", "Kiribati Phoenix (Oc)", c("T31")),
    ("T32", "Kiribati East (Oc)", c("T32")),
    ("T33", "Ocean Banaba Is(Oc)", c("T33")),
    ("T4", "Cuba (NAm)", CUBA),
    ("T5", "Somalia (Af)", c("T5")),
    ("T6", "Afghanistan (As)", c("YA")),
    ("T7", "San Marino (Eu)", c("T7", "*")),
    ("T8", "Palau (Oc)", c("T8")),
    ("T9", "Bosnia (Eu)", BOSNIA),
    ("TA-TC", "Turkey (As)", TURKEY),
    ("TD", "Guatemala (NAm)", c("TG")),
    ("TE", "Costa Rica (NAm)", c("TI")),
    ("TF", "Iceland (Eu)", c("TF")),
    ("TG", "Guatemala (NAm)", c("TG")),
    ("TI", "Costa Rica (NAm)", c("TI")),
    ("TI9", "Cocos (NAm)", c("TI9")),
    ("TJ", "Cameroon (Af)", c("TJ")),
    ("TK", "Corsica (Eu)", c("TK", "*")),
    ("TL", "Central Africa Rep (Af)", c("TL")),
    ("TM", "France (Eu)", FRANCE),
    ("TN", "Congo (Af)", c("TN")),
    ("TO", "France (Eu)", FRANCE),
    ("TR", "Gabon (Af)", c("TR")),
    ("TS", "Tunisia (Af)", c("3V")),
    ("TT", "Tchad (Af)", c("TT")),
    ("TU", "Ivory Coast (Af)", c("TU")),
    ("TV", "France (Eu)", FRANCE),
    ("TY", "Benin (Af)", c("TY")),
    ("TZ", "Mali (Af)", c("TZ")),
    ("UA0", "JAKUTSK (As)", tz("+6200+12940", "UTC+9")),  # Yakutsk
    ("UA0", "Kamtchatka (As)", tz("+5301+15839", "UTC+12")),  # Petropavlovsk
    ("UA0", "VLADIVOSTOK (As)", tz("+4310+13156", "UTC+10")),  # Vladivostok
    ("UA0F", "Sakhalin (As)", tz("+4658+14242", "UTC+11")),  # Yuzhno-Sakhalinsk
    ("UA1", "Franz Josef land(Eu)", c("R1FJ")),
    ("UA2", "Kaliningrad (Eu)", c("UA2", "UTC+2")),  # UTC+2 since 2014
    ("UA9", "NOVOSIBIRSK (As)", tz("+5502+08255", "UTC+7")),  # Novosibirsk
    ("UA9", "OMSK (As)", tz("+5500+07324", "UTC+6")),  # Omsk
    ("UA-UI", "Russia (Eu+As)", RUSSIA),
    ("UJ-UM", "Uzbekistan (As)", c("UK")),
    ("UN-UQ", "Kazakhstan (As)", c("UN", "UTC+5/+6")),  # two zones until 2024
    ("UR-UZ", "Ukrainia (Eu)", UKRAINE),
    ("V2", "Antigua-Barbuda (NAm)", c("V2")),
    ("V3", "Belize (NAm)", c("V3")),
    ("V4", "St Kitts-Nevis (NAm)", c("V4")),
    ("V5", "Namibia (Af)", c("V5", "UTC+2")),  # UTC+2 since 2017
    ("V6", "Micronesie-Carolines (Oc)", MICRONESIA),
    ("V7", "Marshall Is (Oc)", c("V7")),
    ("V8", "Brunei (Oc)", c("V8")),
    ("VA-VG", "Canada (NAm)", CANADA),
    ("VE1", "Canada NOVA SCOTIA (NAm)", tz("+4439-06336", "UTC-4*")),  # Halifax
    ("VE2", "Canada QUEBEC (NAm)", at("46.81N", "71.21W", "UTC-5*")),  # Quebec City
    ("VE3", "Canada ONTARIO (NAm)", tz("+4339-07923", "UTC-5/-6*")),  # Toronto; west of 90W is Central
    ("VE4", "Canada MANITOBA (NAm)", tz("+4953-09709", "UTC-6*")),  # Winnipeg
    ("VE5", "Canada SASKATCHEWAN (NAm)", tz("+5024-10439", "UTC-6")),  # Regina, no DST
    ("VE6", "Canada ALBERTA (NAm)", tz("+5333-11328", "UTC-7*")),  # Edmonton
    ("VE7", "Canada COLUMBIA (NAm)", at("48.43N", "123.37W", "UTC-7/-8*")),  # Victoria; the north-east keeps UTC-7
    ("VE8", "Canada NORTHWEST (NAm)", at("62.45N", "114.37W", "UTC-7*")),  # Yellowknife
    ("VE9", "Canada NEW BRUNSWICK (NAm)", at("45.96N", "66.64W", "UTC-4*")),  # Fredericton
    ("VH-VN", "Australia (Oc)", AUSTRALIA),
    ("VK0", "Antartica @Australia", tz("-6736+06253", "UTC+5")),  # Mawson
    ("VK0", "Heard & Mc Donald (Af)", c("VK0H")),
    ("VK0", "Macquarie (Oc)", c("VK0M", "UTC+10*")),  # follows Tasmania
    ("VK1", "Australia CANBERRA (Oc)", at("35.28S", "149.13E", "UTC+10*")),  # Canberra
    ("VK2", "Australia SYDNEY (Oc)", tz("-3352+15113", "UTC+10*")),
    ("VK3", "Australia MELBOURNE (Oc)", tz("-3749+14458", "UTC+10*")),
    ("VK4", "Australia BRISBANE (Oc)", tz("-2728+15302", "UTC+10")),
    ("VK5", "Australia ADELAIDE(Oc)", tz("-3455+13835", "UTC+9h30*")),
    ("VK6", "Australia PERTH (Oc)", tz("-3157+11551", "UTC+8")),
    ("VK7", "Australia TASMANIA (Oc)", tz("-4253+14719", "UTC+10*")),  # Hobart
    ("VK8", "Australia DARWIN (Oc)", tz("-1228+13050", "UTC+9h30")),
    ("VK9C", "Cocos-Keeling (Oc)", c("VK9C")),
    ("VK9L", "Lord Howe (Oc)", c("VK9L", "*")),
    ("VK9M", "Mellish Reef (Oc)", c("VK9M")),
    ("VK9N", "Norfolk & Philip (Oc)", c("VK9N", "UTC+11")),  # UTC+11 since 2015
    ("VK9W", "Willis (Oc)", c("VK9W")),
    ("VK9X", "Christmas (Oc)", c("VK9X")),
    ("VO", "Canada (NAm)", CANADA),
    ("VO1", "Canada NEWFOUNDLAND (NAm)", at("47.6N", "52.7W", "UTC-3h30")),  # St John's, one decimal to fit the row
    ("VO2", "Canada LABRADOR (NAm)", tz("+5320-06025", "UTC-4*")),  # Happy Valley-Goose Bay
    ("VP2E", "Anguilla (NAm)", c("VP2E")),
    ("VP2M", "Montserrat (NAm)", c("VP2M")),
    ("VP2V", "Virgin Is @GB (NAm)", c("VP2V")),
    ("VP5", "Turks & Caicos (NAm)", c("VP5", "*")),
    ("VP6", "Pitcairn (Oc)", c("VP6")),
    ("VP8", "Falkland (SAm)", c("VP8", "UTC-3")),  # UTC-3 since 2010
    ("VP8", "Sth. Georgia (SAm)", c("VP8/g")),
    ("VP8", "Sth. Orkney (SAm)", c("VP8/o")),
    ("VP8", "Sth. Sandwich (SAm)", c("VP8/s")),
    ("VP8", "Sth. Shetland (SAm)", c("VP8/h")),
    ("VP9", "Bermuda (NAm)", c("VP9", "*")),
    ("VQ9", "Chagos (Af)", c("VQ9")),
    ("VR", "Hong Kong (As)", c("VR")),
    ("VT-VU", "India BOMBAY (As)", at("19.08N", "72.88E", "UTC+5h30")),  # Mumbai
    ("VT-VU", "India CALCUTTA (As)", CALCUTTA),
    ("VU4", "Andaman (As)", c("VU4")),
    ("VU4", "Nicobar (As)", at("8N", "93.5E", "UTC+5h30")),  # Nancowry, mid-group
    ("VU7", "Laccadive (As)", c("VU7")),
    ("VW", "India (As)", c("VU")),
    ("VX-VY", "Canada (NAm)", CANADA),
    ("VY1", "Canada YUKON (NAm)", tz("+6043-13503", "UTC-7*")),  # Whitehorse; UTC-7 all year since 2020
    ("VY2", "Canada PRINCE EDWARD (NAm)", at("46.24N", "63.13W", "UTC-4*")),  # Charlottetown
    ("W", "U.S.A. (NAm)", USA),
    ("WH0", "North. Mariannes (Oc)", c("KH0")),
    ("WH1", "Baker-Howland-Phoenix(Oc)", c("KH1")),
    ("WH2", "Guam & Mariana Is(Oc)", c("KH2")),
    ("WH3", "Johnston (Oc)", c("KH3")),
    ("WH4", "Midway (Oc)", c("KH4")),
    ("WH5", "Palmyra-Jarvis (Oc)", c("KH5")),
    ("WH5K", "Kingman Reef (Oc)", KINGMAN),
    ("WH6-7", "Hawaï (Oc)", HAWAII),
    ("WH7K", "Kure (Oc)", c("KH7K")),
    ("WH8", "Samoa US (Oc)", c("KH8")),
    ("WH9", "Wake-Wilkes-Peale Is(Oc)", c("KH9")),
    ("WP1", "Navassa (NAm)", c("KP1")),
    ("WP2", "Virgin Is (NAm)", c("KP2")),
    ("WP3-4", "Puerto Rico (NAm)", c("KP4")),
    ("WP7", "Arecibo (NAm)", ARECIBO),
    ("XA-XI", "Mexico (NAm)", MEXICO),
    ("XF4", "Revilla Gigedo (NAm)", c("XF4", "UTC-7*")),  # Socorro keeps UTC-7
    ("XJ-XO", "Canada (NAm)", CANADA),
    ("XP", "Danmark (Eu)", DENMARK),
    ("XQ", "Chile (SAm)", CHILE),
    ("XS", "China (As)", c("BY")),
    ("XT", "Burkina Faso(Af)", c("XT")),
    ("XU", "Cambodia-Kampuchea (As)", c("XU")),
    ("XV", "Vietnam (As)", c("3W")),
    ("XW", "Laos (As)", c("XW")),
    ("XX", "Macao (As)", c("XX9")),
    ("XY-XZ", "Birmania-Myanmar (As)", c("XZ")),
    ("Y2-9", "Deutschland (Eu)", GERMANY),
    ("YA", "Afghanistan (As)", c("YA")),
    ("YB-YH", "Indonésia (Oc)", INDONESIA),
    ("YI", "Irak (As)", c("YI", "UTC+3*")),  # DST until 2007
    ("YJ", "Vanuatu (New Hebrides) (Oc)", at("17.7S", "168.4E", "UTC+11")),  # cty YJ, one decimal to fit the row
    ("YK", "Syria (As)", SYRIA),
    ("YL", "Latvia (Eu)", c("YL", "*")),
    ("YM", "Turkey (As)", TURKEY),
    ("YN", "Nicaragua (NAm)", c("YN")),
    ("YO-YR", "Roumania (Eu)", c("YO", "*")),
    ("YS", "Salvador (NAm)", c("YS")),
    ("YT-YU", "Serbia (Eu)", c("YU", "*")),
    ("YV0", "Aves (NAm)", c("YV0")),
    ("YV-YY", "Venezuela (SAm)", at("8N", "66W", "UTC-4h30")),
    ("Z2", "Zimbabwe (Af)", c("Z2")),
    ("Z3", "Macedonia (Eu)", c("Z3", "*")),
    ("Z6", "Kosovo (Eu)", c("Z6", "*")),
    ("Z8", "South Sudan (Af)", SOUTH_SUDAN),
    ("ZA", "Albania (Eu)", c("ZA", "*")),
    ("ZB", "Gibraltar (Eu)", c("ZB", "*")),
    ("ZC", "Cyprus (As)", c("ZC4", "*")),
    ("ZD7", "St Helena Is (Af)", c("ZD7")),
    ("ZD8", "Ascension (Af)", c("ZD8")),
    ("ZD9", "Tristan da Cunha & Gough(Af)", c("ZD9")),
    ("ZF", "Cayman (NAm)", c("ZF")),
    ("ZK", "New Zealand (Oc)", NEW_ZEALAND),
    ("ZK2", "Niue (Oc)", c("E6")),
    ("ZK3", "Tokelau (Oc)", c("ZK3")),
    ("ZL-ZM", "New Zealand (Oc)", NEW_ZEALAND),
    ("ZL7", "Chatham (Oc)", at("43.92S", "176.5W", "UTC+12h45")),
    ("ZL8", "Kermadec & Raoul (Oc)", c("ZL8")),
    ("ZL9", "Auckland-Campbell (Oc)", c("ZL9")),
    ("ZP", "Paraguay (SAm)", c("ZP", "UTC-3")),  # UTC-3 since 2024
    ("ZR-ZS", "South Africa (Af)", c("ZS")),
    ("ZS2M", "Marion Is (Af)", c("ZS8")),
    ("ZS7", "S.A. Antartica", at("71S", "5W", "UTC+0")),
    ("ZS8", "Prince Edward & Marion(Af)", c("ZS8")),
    ("ZT-ZU", "South Africa (Af)", c("ZS")),
]


# --- conversion ---------------------------------------------------------------

def token(value, positive, negative):
    letter = positive if value >= 0 else negative
    return plain(value).replace(".", ",") + letter


def fixed_token(text):
    """Normalise an explicit token ("35.83N") to the stored form."""
    m = re.fullmatch(r"(\d+(?:\.\d+)?)([NSEW])", text)
    if not m:
        raise ValueError("bad position token: " + text)
    return plain(Decimal(m.group(1))).replace(".", ",") + m.group(2)


def cty_utc(field):
    """cty.csv's offset has its sign inverted: "-5.5" means UTC+5h30."""
    offset = -Decimal(field)
    sign = "-" if offset < 0 else "+"
    hours, fraction = divmod(abs(offset), 1)
    text = "UTC%s%d" % (sign, hours)
    if fraction:
        text += "h%02d" % int(fraction * 60)
    return text


def read_cty(path):
    entities = {}
    with open(path, newline="", encoding="utf-8") as f:
        for record in csv.reader(f):
            if len(record) < 9:
                continue
            # A leading "*" marks entities of the WAE list only.
            entities[record[0].lstrip("*")] = record
    return entities


def build_rows(entities):
    rows = []
    for prefix, name, source in ROWS:
        if isinstance(source, Cty):
            if source.key not in entities:
                raise KeyError("cty.csv has no entity %r (row %s %s)"
                               % (source.key, prefix, name))
            record = entities[source.key]
            lat = Decimal(record[6])
            lon = -Decimal(record[7])           # west positive in cty.csv
            lat_token = token(lat, "N", "S")
            lon_token = token(lon, "E", "W")
            if source.utc is None:
                utc = cty_utc(record[8])
            elif source.utc == "*":
                utc = cty_utc(record[8]) + "*"
            else:
                utc = source.utc
        else:
            lat_token = fixed_token(source.lat)
            lon_token = fixed_token(source.lon)
            utc = source.utc
        rows.append((prefix, name, lat_token, lon_token, utc))
    return rows


def render(rows):
    lines = [HEADER] + ["\t".join(row) for row in rows]
    return "\n".join(lines) + "\n"


# --- validation ---------------------------------------------------------------

TOKEN_RE = {
    "lat": re.compile(r"(0|[1-9]\d*)(,\d?[1-9])?([NS])"),
    "lon": re.compile(r"(0|[1-9]\d*)(,\d?[1-9])?([EW])"),
}
TAG_RE = re.compile(r"\((Eu|As|Af|NAm|SAm|Oc|EU|SA|Eu\+As)\)$")
# Continent tags of the stored list, counted so that an edit of a name
# that drops or changes a tag is noticed.
TAG_COUNTS = {"Eu": 97, "As": 92, "Af": 95, "NAm": 102, "SAm": 34, "Oc": 105,
              "EU": 1, "SA": 1, "Eu+As": 2, None: 12}
REPEATED_PREFIXES = {"4U": 2, "E5": 2, "FO": 2, "HK0": 4, "JD1": 2, "K4": 2,
                     "KC6": 2, "UA0": 3, "UA9": 2, "VK0": 3, "VP8": 5,
                     "VT-VU": 2, "VU4": 2}


def coordinate_value(text):
    return Decimal(text[:-1].replace(",", "."))


def validate(rows):
    """Return a list of problems; empty when the directory is sound."""
    problems = []
    if len(rows) != ROW_COUNT:
        problems.append("%d station rows, expected %d" % (len(rows), ROW_COUNT))
    if len(set(rows)) != len(rows):
        seen = set()
        for row in rows:
            if row in seen:
                problems.append("duplicate row: %s" % "\t".join(row))
            seen.add(row)

    used_utc = set()
    for row in rows:
        prefix, name, lat, lon, utc = row
        line = "\t".join(row)
        where = "row %s %s: " % (prefix, name)
        for field in row:
            if "\t" in field or "\n" in field or field != field.strip():
                problems.append(where + "field %r holds a TAB, a line end "
                                "or outer blanks" % field)
        if not prefix or len(prefix) > MAX_PREFIX:
            problems.append(where + "prefix longer than %d" % MAX_PREFIX)
        if not name or len(name) > MAX_NAME:
            problems.append(where + "name longer than %d" % MAX_NAME)
        if len(line) > MAX_ROW:
            problems.append(where + "row is %d characters, more than %d"
                            % (len(line), MAX_ROW))
        if not TOKEN_RE["lat"].fullmatch(lat):
            problems.append(where + "bad latitude token %r" % lat)
        elif coordinate_value(lat) > MAX_LATITUDE:
            problems.append(where + "latitude %s beyond %s" % (lat, MAX_LATITUDE))
        if not TOKEN_RE["lon"].fullmatch(lon):
            problems.append(where + "bad longitude token %r" % lon)
        elif coordinate_value(lon) > MAX_LONGITUDE:
            problems.append(where + "longitude %s beyond %s"
                            % (lon, MAX_LONGITUDE))
        if utc not in UTC_VALUES:
            problems.append(where + "UTC offset %r is not one of the set" % utc)
        used_utc.add(utc)
        if prefix[0] not in "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ":
            problems.append(where + "prefix must begin with a digit or a "
                            "capital letter")

    unused = UTC_VALUES - used_utc
    if unused:
        problems.append("UTC offsets never used: " + ", ".join(sorted(unused)))

    for fixed in FIXED_ROWS:
        if fixed not in rows:
            same = [r for r in rows if r[:2] == fixed[:2]]
            problems.append("fixed row %s %s should read %s, has %s"
                            % (fixed[0], fixed[1], "\t".join(fixed[2:]),
                               " | ".join("\t".join(r[2:]) for r in same)
                               or "no such row"))

    tags = {}
    for row in rows:
        m = TAG_RE.search(row[1])
        key = m.group(1) if m else None
        tags[key] = tags.get(key, 0) + 1
    if tags != TAG_COUNTS:
        problems.append("continent tags counted %r, expected %r"
                        % (tags, TAG_COUNTS))

    counts = {}
    for row in rows:
        counts[row[0]] = counts.get(row[0], 0) + 1
    repeated = {p: n for p, n in counts.items() if n > 1}
    if repeated != REPEATED_PREFIXES:
        problems.append("repeated prefixes %r, expected %r"
                        % (repeated, REPEATED_PREFIXES))
    return problems


def read_stored(path):
    """The stored resource as bytes, or None with a problem."""
    try:
        with open(path, "rb") as f:
            return f.read(), []
    except OSError as e:
        return None, ["cannot read %s: %s" % (path, e.strerror)]


def parse_stored(data, path):
    """Split the stored resource into rows the way the program reads it."""
    problems = []
    if data.startswith(b"\xef\xbb\xbf"):
        problems.append("%s starts with a byte-order mark" % path)
        data = data[3:]
    if b"\r" in data:
        problems.append("%s holds CR characters; line ends must be LF" % path)
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        return [], problems + ["%s is not UTF-8: %s" % (path, e)]
    if not text.endswith("\n"):
        problems.append("%s does not end with a line end" % path)
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0] != HEADER:
        problems.append("%s must begin with the line %s" % (path, HEADER))
    rows = []
    for number, line in enumerate(lines[1:], 2):
        fields = line.split("\t")
        if len(fields) != 5:
            problems.append("%s line %d has %d fields, expected 5: %r"
                            % (path, number, len(fields), line))
            continue
        rows.append(tuple(fields))
    return rows, problems


def compare(stored, expected, path):
    """Report the first line where the stored resource and a build differ."""
    if stored == expected.encode("utf-8"):
        return []
    old = stored.decode("utf-8", "replace").split("\n")
    new = expected.split("\n")
    for number, (a, b) in enumerate(zip(old, new), 1):
        if a != b:
            return ["%s differs from a fresh build at line %d:\n"
                    "  stored: %r\n  built:  %r" % (path, number, a, b)]
    return ["%s differs from a fresh build in length (%d lines stored, "
            "%d built)" % (path, len(old), len(new))]


def report(problems, verdict):
    for p in problems:
        print("make_dxcc: " + p, file=sys.stderr)
    print("make_dxcc: %s (%d problem%s)"
          % (verdict, len(problems), "" if len(problems) == 1 else "s"),
          file=sys.stderr)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Build or check resources/dxcc.tsv from cty.csv.")
    parser.add_argument("cty", nargs="?", default=DEFAULT_CTY,
                        help="path of cty.csv (default %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="validate the stored file and compare it with a "
                             "fresh build; write nothing")
    parser.add_argument("--output", default=DEFAULT_OUTPUT,
                        help="resource file (default resources/dxcc.tsv)")
    args = parser.parse_args(argv)
    output = os.path.normpath(args.output)

    problems = []
    text = None
    try:
        rows = build_rows(read_cty(args.cty))
        text = render(rows)
        problems += validate(rows)
    except OSError as e:
        problems.append("cannot read cty.csv at %s: %s; pass its path as an "
                        "argument" % (args.cty, e.strerror))
    except (KeyError, ValueError) as e:
        problems.append(str(e).strip("\"'"))

    if args.check:
        stored, read_problems = read_stored(output)
        problems += read_problems
        if stored is not None:
            stored_rows, parse_problems = parse_stored(stored, output)
            problems += parse_problems
            if text is not None:
                problems += compare(stored, text, output)
            else:
                # No build to compare with: still hold the stored rows to
                # the rules, so that a broken resource is reported.
                problems += validate(stored_rows)
        # Identical problems can arise from the build and the stored file.
        problems = list(dict.fromkeys(problems))
        if problems:
            report(problems, "check FAILED")
            return 1
        print("make_dxcc: %s is up to date and valid (%d rows)"
              % (output, len(rows)))
        return 0

    if problems:
        report(problems, "nothing written")
        return 1
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("make_dxcc: wrote %s (%d rows)" % (output, len(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# Prints a workbook as JSON: its sheet names and the cells of its active sheet.
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
cells = {}
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None:
            cells[cell.coordinate] = cell.value
print(json.dumps({"sheets": book.sheetnames, "cells": cells}, ensure_ascii=False))

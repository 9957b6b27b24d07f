#!/bin/sh
# TODO: end-to-end window test
exit 0

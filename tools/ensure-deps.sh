#!/bin/sh
# Checks for the build tools velt needs and installs the missing ones with
# apt-get when running as root; otherwise prints the command to run.
missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v g++ >/dev/null 2>&1 || missing="$missing g++"
command -v make >/dev/null 2>&1 || missing="$missing make"
command -v bison >/dev/null 2>&1 || missing="$missing bison"
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = "0" ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || exit 1
else
    echo "Missing build tools:$missing"
    echo "Install them with: sudo apt-get install$missing"
    exit 1
fi

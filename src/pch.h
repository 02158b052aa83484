// Precompiled for every library: the Qt headers nearly every file includes.
#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <vector>

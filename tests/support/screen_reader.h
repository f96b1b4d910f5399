#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QList>
#include <QMetaEnum>
#include <QObject>
#include <QStringList>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <utility>

// What a screen reader hears of `object`: its role, its name and the states that say what kind of
// control it is and how it stands ("RadioButton 全部 checkable checked"); focus and visibility are
// left out, as they change with the keyboard.
inline QString heardOf(QObject* object)
{
    QAccessibleInterface* told = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    if (!told) return QStringLiteral("<nothing>");
    QStringList out{QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(told->role()))};
    if (const QString name = told->text(QAccessible::Name); !name.isEmpty()) out << name;
    const QAccessible::State s = told->state();
    const std::pair<bool, const char*> states[] = {
        {s.checkable, "checkable"},   {s.checked, "checked"},   {s.selectable, "selectable"},
        {s.selected, "selected"},     {s.hasPopup, "hasPopup"}, {s.expandable, "expandable"},
        {s.expanded, "expanded"},     {s.collapsed, "collapsed"},
    };
    for (const auto& [on, name] : states)
        if (on) out << QString::fromLatin1(name);
    return out.join(QLatin1Char(' '));
}

// Accessibility on, as when a screen reader runs, while one lives; the state changes the reader
// would be told are kept (no reader needed: the events come here). Tests using it link
// Qt6::GuiPrivate.
struct AccessibilityRecorder {
    AccessibilityRecorder()
    {
        stateChanges.clear();
        valueChanges.clear();
        descriptionChanges.clear();
        previous = QAccessible::installUpdateHandler(record);
        if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) {
            wasActive = platform->isActive();
            platform->setActive(true);
        }
    }
    ~AccessibilityRecorder()
    {
        if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(wasActive);
        QAccessible::installUpdateHandler(previous);
    }
    // Whether `object` was told to have changed a state of those set in `states`.
    static bool told(const QObject* object, QAccessible::State states)
    {
        for (const auto& [changed, what] : stateChanges)
            if (changed == object && (what.checked & states.checked || what.selected & states.selected ||
                                      what.expanded & states.expanded))
                return true;
        return false;
    }

    static void record(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::StateChanged)
            stateChanges.append({event->object(), static_cast<QAccessibleStateChangeEvent*>(event)->changedStates()});
        else if (event->type() == QAccessible::ValueChanged)
            valueChanges.append({event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value()});
        else if (event->type() == QAccessible::DescriptionChanged)
            descriptionChanges.append(event->object());
    }
    static inline QList<std::pair<QObject*, QAccessible::State>> stateChanges;
    // The values a slider was told to have, in order; the objects told of a new description.
    static inline QList<std::pair<QObject*, QVariant>> valueChanges;
    static inline QList<QObject*> descriptionChanges;
    QAccessible::UpdateHandler previous = nullptr;
    bool wasActive = false;
};

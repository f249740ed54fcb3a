// A small SSDT: a thermal zone with a temperature method and trip points,
// and a power resource. References to the DSDT are declared External.
DefinitionBlock ("ssdt.aml", "SSDT", 2, "ORVAN ", "THERMAL", 0x00000001)
{
    External (\_SB.PCI0, DeviceObj)

    Scope (\_TZ)
    {
        Name (TMPK, 0x0BB8)

        ThermalZone (TZ00)
        {
            Method (_TMP, 0, NotSerialized)
            {
                Return (TMPK)
            }

            Method (_CRT, 0, NotSerialized)
            {
                Return (0x0E94)
            }

            Name (_PSV, 0x0DCA)
        }
    }

    Scope (\_SB.PCI0)
    {
        PowerResource (PFAN, 0, 0)
        {
            Name (FSTA, One)
            Method (_STA, 0, NotSerialized)
            {
                Return (FSTA)
            }

            Method (_ON, 0, NotSerialized)
            {
                Store (One, FSTA)
            }

            Method (_OFF, 0, NotSerialized)
            {
                Store (Zero, FSTA)
            }
        }
    }
}

function love.conf(t)
  t.window.width = 800
  t.window.height = 480
  t.window.vsync = 0
  -- The runner has no audio device open at start-up yet: leave LÖVE's off too.
  t.modules.audio = false
  t.modules.sound = false
end
